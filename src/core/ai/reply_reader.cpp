/*
 * Turns a model's raw reply into JSON, and JSON values back into text, without throwing.
 */
#include "core/ai/reply_reader.h"

#include "core/ai/unicode_text.h"
#include "core/json_limits.h"

namespace kestrova {

namespace {
constexpr std::string_view FENCE = "```";
constexpr std::string_view JSON_TAG = "json";
}  // namespace

std::string strip_code_fence(std::string_view reply) {
    std::string_view text = unicode::trim(reply);
    // A reply without a fence comes back only trimmed. For "```json\n[1]\n```" the fence, the tag
    // and the blanks go, leaving "[1]"; with no closing fence everything after the opening one is
    // kept.
    if (!text.starts_with(FENCE)) return std::string(text);
    text.remove_prefix(FENCE.size());
    text = text.substr(0, text.find(FENCE));
    if (text.starts_with(JSON_TAG)) text.remove_prefix(JSON_TAG.size());
    return std::string(unicode::trim(text));
}

std::optional<nlohmann::ordered_json> parse_json(std::string_view text) {
    // A reply that does not parse comes back discarded and is reported as nothing instead of
    // thrown.
    auto parsed = parse_json_bounded_or_discarded(text);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string json_as_text(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Other values are written compactly, e.g. 3 as "3" and ["a"] as ["a"]; invalid UTF-8 inside
    // them becomes U+FFFD instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kestrova
