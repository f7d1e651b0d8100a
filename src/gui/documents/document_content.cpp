/*
 * Reads imported files and turns them into stored card content. read_text_file chains
 * read_file_bytes, check_utf8 and normalise_line_endings. A PDF's bytes go to Base64 through
 * pdf_card_content and come back through pdf_card_bytes. Failures are thrown as kestrova::Error.
 */
#include "gui/documents/document_content.h"

#include <QFile>
#include <array>
#include <cstdint>

#include "core/error.h"

namespace kestrova {

namespace {

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Every caller passes the lead byte of the failing sequence and that byte's offset; the byte is
// printed as two hex digits.
[[noreturn]] void throw_decode_error(std::uint8_t byte, qsizetype position, const char* reason) {
    throw Error(QStringLiteral("'utf-8' codec can't decode byte 0x%1 in position %2: %3")
                    .arg(byte, 2, 16, QLatin1Char('0'))
                    .arg(position)
                    .arg(QLatin1String(reason))
                    .toStdString());
}

}  // namespace

QByteArray read_file_bytes(const QString& path) {
    QFile file(path);
    // This is checked before open, so a missing file gets its own message rather than the open
    // error.
    if (!file.exists()) {
        throw Error("No such file or directory: '" + path.toStdString() + "'");
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error("Cannot read '" + path.toStdString() +
                    "': " + file.errorString().toStdString());
    }
    QByteArray bytes = file.readAll();
    // readAll reports no failure of its own, so a read error is taken from the device afterwards.
    if (file.error() != QFileDevice::NoError) {
        throw Error("Cannot read '" + path.toStdString() +
                    "': " + file.errorString().toStdString());
    }
    return bytes;
}

void check_utf8(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const std::uint8_t lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // The range the second byte must fall in excludes overlong forms,
        // surrogates and code points above U+10FFFF.
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        // Lead bytes 0xC0, 0xC1 and 0xF5 upward reach the else branch. Example: 0xE0 followed by
        // 0x80 is refused at k = 1, because 0x80 is below low (0xA0).
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            throw_decode_error(lead, i, "invalid start byte");
        }
        for (int k = 1; k < length; ++k) {
            // A sequence cut off by the end of the data is reported at its lead byte.
            if (i + k >= size) throw_decode_error(lead, i, "unexpected end of data");
            const std::uint8_t byte = data[i + k];
            const bool fits = k == 1 ? byte >= low && byte <= high : is_continuation(byte);
            if (!fits) throw_decode_error(lead, i, "invalid continuation byte");
        }
        i += length;
    }
}

std::string normalise_line_endings(const QByteArray& bytes) {
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Example: "a\r\nb\rc" becomes "a\nb\nc". Skipping the LF after a CR keeps a CR LF pair
        // from turning into two line feeds.
        if (c == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += c;
        }
    }
    return text;
}

std::string read_text_file(const QString& path) {
    const QByteArray bytes = read_file_bytes(path);
    check_utf8(bytes);
    return normalise_line_endings(bytes);
}

// Counts the starts of non-space runs. Example: "  two words " gives 2; empty or all-space text
// gives 0.
int count_words(const QString& text) {
    int words = 0;
    bool in_word = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

std::string pdf_card_content(const QByteArray& pdf_bytes) {
    // Encoded straight into the string the store takes: a PDF of tens of
    // megabytes is not held a third time as an intermediate QByteArray.
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* data = reinterpret_cast<const std::uint8_t*>(pdf_bytes.constData());
    const auto size = static_cast<std::size_t>(pdf_bytes.size());
    std::string encoded;
    // Four characters for each started group of three bytes: 4 bytes reserve (4+2)/3*4 = 8.
    encoded.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t group =
            (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        encoded += ALPHABET[(group >> 18) & 63];
        encoded += ALPHABET[(group >> 12) & 63];
        encoded += ALPHABET[(group >> 6) & 63];
        encoded += ALPHABET[group & 63];
    }
    // Example: with 4 bytes, the loop encodes one full group. The leftover byte then gives two
    // characters and "==", 8 in all. Two leftover bytes would give three characters and one "=".
    if (i < size) {
        const bool two = i + 1 < size;
        const std::uint32_t group =
            (std::uint32_t(data[i]) << 16) | (two ? std::uint32_t(data[i + 1]) << 8 : 0);
        encoded += ALPHABET[(group >> 18) & 63];
        encoded += ALPHABET[(group >> 12) & 63];
        encoded += two ? ALPHABET[(group >> 6) & 63] : '=';
        encoded += '=';
    }
    return encoded;
}

QByteArray pdf_card_bytes(const std::string& content) {
    // Qt's decoder checks every character on its own; a table keeps a card of
    // tens of megabytes quick to open.
    static const auto SEXTETS = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::int8_t i = 0; i < 64; ++i) table[static_cast<std::uint8_t>(alphabet[i])] = i;
        return table;
    }();
    // Room for three bytes per four characters, plus a spare; the truncate below cuts it to what
    // was written.
    QByteArray bytes(static_cast<qsizetype>(content.size() / 4 * 3 + 3), Qt::Uninitialized);
    char* out = bytes.data();
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (const char c : content) {
        const std::int8_t sextet = SEXTETS[static_cast<std::uint8_t>(c)];
        if (sextet < 0) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bit_count += 6;
        // Example: eight characters ending in "==" give six sextets, 36 bits. A byte is written at
        // 8, 16, 24 and 32 bits and the last 4 bits are dropped, so 4 bytes come back from a
        // buffer of 9.
        if (bit_count >= 8) {
            bit_count -= 8;
            *out++ = static_cast<char>((bits >> bit_count) & 0xFF);
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

}  // namespace kestrova
