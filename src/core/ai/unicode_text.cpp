/*
 * Decodes UTF-8 one code point at a time with decode_at and builds counting, prefix, trimming and
 * repair on top of it. Every public function walks the text by the decoded lengths, so each
 * position lands on a sequence boundary. An invalid or truncated sequence always advances by
 * exactly one byte, which is how a broken byte counts as one character and later becomes a U+FFFD.
 */
#include "core/ai/unicode_text.h"

#include <algorithm>

namespace kestrova::unicode {

namespace {

// length is the number of bytes consumed, 1 to 4; a length of 1 together with REPLACEMENT marks an
// invalid byte.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

bool is_continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

constexpr char32_t REPLACEMENT = 0xFFFD;

// The character at `pos`; an invalid sequence decodes as its first byte alone.
Decoded decode_at(std::string_view text, std::size_t pos) {
    // Reads past the end as 0, which fails every continuation check, so a sequence cut off by the
    // end of the text decodes as invalid.
    const auto byte = [&](std::size_t i) {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
    };
    const unsigned char lead = byte(0);
    const Decoded invalid{REPLACEMENT, 1};
    if (lead < 0x80) return {lead, 1};
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!is_continuation(byte(1))) return invalid;
        return {static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The narrowed second-byte ranges reject overlong forms after 0xE0 and UTF-16 surrogates
        // (U+D800 to U+DFFF) after 0xED.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (!is_continuation(byte(1), low, high) || !is_continuation(byte(2))) return invalid;
        return {static_cast<char32_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                                      (byte(2) & 0x3F)),
                3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 the range rejects overlong forms; after 0xF4 it stops the result at U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        if (!is_continuation(byte(1), low, high) || !is_continuation(byte(2)) ||
            !is_continuation(byte(3))) {
            return invalid;
        }
        return {static_cast<char32_t>(((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                      ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F)),
                4};
    }
    return invalid;
}

// White space as Python's str.strip() knows it.
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    // Example: "h\xC3\xA9\xFF" counts 3, made up of one ASCII byte, one two-byte character and one
    // invalid byte.
    for (std::size_t pos = 0; pos < text.size(); pos += decode_at(text, pos).length) ++count;
    return count;
}

std::size_t prefix_bytes(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
        pos += decode_at(text, pos).length;
    }
    return pos;
}

std::string_view trim(std::string_view text) {
    // begin starts past the end and end at zero, so empty text or text made only of white space
    // leaves begin >= end and gives an empty view.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = decode_at(text, pos);
        if (!is_space(d.code_point)) {
            begin = std::min(begin, pos);
            end = pos + d.length;
        }
        pos += d.length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

std::string_view trim_leading(std::string_view text, std::u32string_view set) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decode_at(text, begin);
        if (std::find(set.begin(), set.end(), d.code_point) == set.end()) break;
        begin += d.length;
    }
    return text.substr(begin);
}

std::string valid_utf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = decode_at(text, pos);
        // Checking the length tells a stray byte apart from a correctly encoded U+FFFD, which has
        // length 3 and is copied as it is.
        if (d.code_point == REPLACEMENT && d.length == 1) {
            result += "\xEF\xBF\xBD";
        } else {
            result.append(text.substr(pos, d.length));
        }
        pos += d.length;
    }
    return result;
}

}  // namespace kestrova::unicode
