// Reading JSON that comes from outside (files the user picks, stored question lists,
// service replies, language files) with a bound on its nesting: copying, printing or
// destroying a value walks it recursively, so a file of a few kilobytes of brackets
// would otherwise overflow the stack.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace kestrova {

inline constexpr std::size_t MAX_JSON_DEPTH = 256;

// True when no array or object in `text` opens more than `max_depth` levels deep.
// Brackets inside strings do not count; the text need not be valid JSON.
bool json_nesting_within(std::string_view text, std::size_t max_depth = MAX_JSON_DEPTH);

// The most keys one object of a question file may have: real questions have a few,
// and the order-keeping parser's cost grows with the square of an object's keys.
inline constexpr std::size_t MAX_JSON_OBJECT_KEYS = 1000;

// True when no object in `text` has more than `max_keys` keys (counted by its
// commas, strings skipped). The text need not be valid JSON.
bool json_objects_within(std::string_view text, std::size_t max_keys = MAX_JSON_OBJECT_KEYS);

// "{subject} is nested too deeply (more than 256 levels)"
Error json_too_deep(std::string_view subject);

// `text` parsed; kestrova::Error (json_too_deep) when nested deeper than
// MAX_JSON_DEPTH, nlohmann's parse_error when it is not JSON.
template <class Json = nlohmann::ordered_json>
Json parse_json_bounded(std::string_view text, std::string_view subject = "The file") {
    if (!json_nesting_within(text)) throw json_too_deep(subject);
    return Json::parse(text);
}

// `text` parsed, or a discarded value when it is not JSON or nested too deeply.
template <class Json = nlohmann::ordered_json>
Json parse_json_bounded_or_discarded(std::string_view text) {
    if (!json_nesting_within(text)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

}  // namespace kestrova
