// UTF-8 helpers that count characters as code points, the unit in which the
// service's length limits are stated. A byte that is not part of a valid UTF-8
// sequence counts as one character, so broken input is cut but never rejected.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova::unicode {

// Number of characters in `text`.
std::size_t char_count(std::string_view text);

// Byte length of the first `count` characters (the whole text when shorter); never
// ends inside a multi-byte character.
std::size_t prefix_bytes(std::string_view text, std::size_t count);

// `text` without leading and trailing white space (ASCII and Unicode spaces).
std::string_view trim(std::string_view text);

// `text` without the leading run of characters that appear in `set`.
std::string_view trim_leading(std::string_view text, std::u32string_view set);

// `text` with every byte that is not valid UTF-8 replaced by U+FFFD, so that it can
// go into JSON and widgets.
std::string valid_utf8(std::string_view text);

}  // namespace kestrova::unicode
