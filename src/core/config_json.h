// AppConfig as a JSON tree of sections and fields, in the order the file is written.
// Used by the TOML file form and by the dotted-key access.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "core/config.h"

namespace kestrova::config_detail {

// Every section and field of the record, secrets in plain text.
nlohmann::ordered_json config_to_json(const AppConfig& config);

// Reads the fields present in `tree` over `config`; absent ones keep their value,
// unknown members are ignored. A value of the wrong type or out of its field's
// range also leaves the field as it was and is returned as an issue naming the
// dotted key (never quoting the value, which may be a secret).
std::vector<ConfigIssue> read_config_json(const nlohmann::ordered_json& tree, AppConfig& config);

}  // namespace kestrova::config_detail
