// Reading the model's reply: models often wrap JSON in a Markdown code fence.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The reply trimmed; when it opens with ``` the part up to the next ``` (or the
// end), without a leading "json" tag, trimmed again.
std::string strip_code_fence(std::string_view reply);

// `text` parsed as JSON, or nothing when it is not JSON.
std::optional<nlohmann::ordered_json> parse_json(std::string_view text);

// A JSON value as a line of text: strings as they are, other values written out.
std::string json_as_text(const nlohmann::ordered_json& value);

}  // namespace kestrova
