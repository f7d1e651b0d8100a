// Word counts of stored texts, also offered to SQL so that a listing can count the
// words of a text where it lies instead of copying the text out.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace kestrova {

// Words separated by white space, as Python's str.split() counts them: runs of
// Unicode white space (tabs, line breaks, no-break and ideographic spaces...)
// separate; leading and trailing white space makes no word. Bytes that are not
// valid UTF-8 count as word characters.
std::int64_t count_text_words(std::string_view utf8);

// The SQL function used by the listings: word_count(text), 0 for null.
inline constexpr const char* WORD_COUNT_FUNCTION = "word_count";

// Registers WORD_COUNT_FUNCTION on the connection. Throws kestrova::Error on failure.
void register_word_count(sqlite3* db);

}  // namespace kestrova
