// The TOML form of the configuration file, read into and written from a JSON tree.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kestrova::config_detail {

// Parses TOML text: tables become objects, arrays arrays, dates and times their
// TOML text. Throws kestrova::Error with the parser's description and position.
nlohmann::ordered_json parse_toml(const std::string& text, const std::string& source);

// Writes each member of `root` (an object of objects) as a table, sub-objects as
// dotted tables after their parent's fields, in the tree's order; objects inside
// arrays as inline tables, keys quoted where TOML needs it.
std::string format_toml(const nlohmann::ordered_json& root);

}  // namespace kestrova::config_detail
