#include "core/database/word_count.h"

#include <sqlite3.h>

#include <array>
#include <bit>
#include <cstring>

#include "core/database/statement.h"

namespace kestrova {
namespace {

// What a byte can be the start of: part of a word, an ASCII white-space character,
// or possibly a multi-byte white-space character (lead bytes 0xC2, 0xE1 to 0xE3).
enum ByteClass : std::uint8_t { WORD, ASCII_SPACE, MAYBE_SPACE };

constexpr std::array<std::uint8_t, 256> BYTE_CLASSES = [] {
    std::array<std::uint8_t, 256> classes{};
    for (unsigned byte = 0x09; byte <= 0x0D; ++byte) classes[byte] = ASCII_SPACE;
    for (unsigned byte = 0x1C; byte <= 0x20; ++byte) classes[byte] = ASCII_SPACE;
    for (unsigned byte : {0xC2u, 0xE1u, 0xE2u, 0xE3u}) classes[byte] = MAYBE_SPACE;
    return classes;
}();

// Length of the multi-byte white-space character that starts at `at`, or 0 when
// none starts there. Every such sequence starts with a lead byte, never with a
// continuation byte, so scanning byte by byte cannot find one inside another
// character.
std::size_t multibyte_space_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    const unsigned second = byte(1);
    const unsigned third = byte(2);
    if (lead == 0xC2) return second == 0x85 || second == 0xA0 ? 2 : 0;  // U+0085, U+00A0
    if (lead == 0xE1) return second == 0x9A && third == 0x80 ? 3 : 0;   // U+1680
    if (lead == 0xE3) return second == 0x80 && third == 0x80 ? 3 : 0;   // U+3000
    if (second == 0x80) {
        // U+2000 to U+200A, U+2028, U+2029, U+202F
        const bool space =
            (third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF;
        return space ? 3 : 0;
    }
    return second == 0x81 && third == 0x9F ? 3 : 0;  // U+205F
}

void word_count_function(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    if (!text) {
        if (sqlite3_value_type(arguments[0]) != SQLITE_NULL) {
            sqlite3_result_error_nomem(context);
            return;
        }
        sqlite3_result_int64(context, 0);
        return;
    }
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]));
    sqlite3_result_int64(context, count_text_words(std::string_view(text, size)));
}

}  // namespace

std::int64_t count_text_words(std::string_view utf8) {
    // A word starts at every word byte that follows white space (or the start).
    // Runs of eight ASCII bytes are classified together, bit-parallel in one 64-bit
    // number; other bytes one by one, through the table.
    static_assert(std::endian::native == std::endian::little, "byte k at bits 8k to 8k+7");
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    constexpr std::uint64_t HIGH_BITS = ONES * 0x80;
    // High bit of each byte set where the byte (below 0x80) is at least `low`.
    const auto at_least = [](std::uint64_t bytes, unsigned low) {
        return (bytes + ONES * (0x80 - low)) & HIGH_BITS;
    };
    std::int64_t words = 0;
    bool in_word = false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (i + 8 <= utf8.size()) {
            std::uint64_t bytes;
            std::memcpy(&bytes, utf8.data() + i, 8);
            if (!(bytes & HIGH_BITS)) {
                const std::uint64_t spaces = ((at_least(bytes, 0x09) & ~at_least(bytes, 0x0E)) |
                                              (at_least(bytes, 0x1C) & ~at_least(bytes, 0x21))) >>
                                             7;
                // Byte k's bit moves to byte k+1; the first takes the state before.
                const std::uint64_t after_space = (spaces << 8) | (in_word ? 0 : 1);
                // One bit per byte at most: the product sums them into the top byte.
                words += static_cast<std::int64_t>(((~spaces & ONES & after_space) * ONES) >> 56);
                in_word = !(spaces >> 56);
                i += 8;
                continue;
            }
        }
        const std::uint8_t byte_class = BYTE_CLASSES[static_cast<unsigned char>(utf8[i])];
        if (byte_class == MAYBE_SPACE) {
            if (const std::size_t length = multibyte_space_length(utf8, i)) {
                in_word = false;
                i += length;
                continue;
            }
        }
        const bool space = byte_class == ASCII_SPACE;
        words += !space && !in_word;
        in_word = !space;
        ++i;
    }
    return words;
}

void register_word_count(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, WORD_COUNT_FUNCTION, 1, flags, nullptr, &word_count_function,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        sql::throw_error(db);
    }
}

}  // namespace kestrova
