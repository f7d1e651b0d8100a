// What the library stores for an imported file: the text of a text or question
// file (strict UTF-8, line endings made single line feeds) or the Base64 of a
// PDF's exact bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace kestrova {

// The file's bytes. Throws kestrova::Error naming the file when it is missing or
// cannot be read.
QByteArray read_file_bytes(const QString& path);

// Throws kestrova::Error ("'utf-8' codec can't decode byte 0xff in position 3:
// invalid start byte") at the first byte that is not valid UTF-8.
void check_utf8(const QByteArray& bytes);

// CR LF and lone CR become LF.
std::string normalise_line_endings(const QByteArray& bytes);

// The file read as UTF-8 text with normalised line endings.
std::string read_text_file(const QString& path);

// White-space-separated words.
int count_words(const QString& text);

// Standard Base64 with padding and no line breaks.
std::string pdf_card_content(const QByteArray& pdf_bytes);

// The PDF's bytes back from a card's Base64; characters outside the alphabet
// (line breaks, padding) are skipped.
QByteArray pdf_card_bytes(const std::string& content);

}  // namespace kestrova
