/*
 * Reads typed values out of the model's scoring object without throwing: a missing key or one of
 * the wrong type gives zero, an empty list, empty text or nothing.
 */
#include "core/ai/recall_score_result.h"

#include <algorithm>
#include <cmath>

#include "core/ai/reply_reader.h"

namespace kestrova {

namespace {

double number_or_zero(const nlohmann::ordered_json& fields, const char* key) {
    const auto it = fields.find(key);
    return it != fields.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::vector<std::string> texts(const nlohmann::ordered_json& fields, const char* key) {
    std::vector<std::string> result;
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return result;
    // Items that are not strings are written out as JSON, so an item {"a":1} comes back as that
    // text instead of being dropped.
    for (const auto& item : *it) result.push_back(json_as_text(item));
    return result;
}

}  // namespace

double RecallScoreResult::score() const { return number_or_zero(fields, "score"); }

double RecallScoreResult::raw_score() const { return number_or_zero(fields, "raw_score"); }

double RecallScoreResult::focus_penalty_percent() const {
    return number_or_zero(fields, "focus_penalty_percent");
}

std::vector<std::string> RecallScoreResult::recalled() const { return texts(fields, "recalled"); }

std::vector<std::string> RecallScoreResult::missed() const { return texts(fields, "missed"); }

std::string RecallScoreResult::feedback() const {
    const auto it = fields.find("feedback");
    // A null feedback reads as empty text rather than "null"; any other non-string value is
    // written out as JSON.
    if (it == fields.end() || it->is_null()) return {};
    return json_as_text(*it);
}

std::optional<int> RecallScoreResult::suggested_sm2_rating() const {
    const auto it = fields.find("suggested_sm2_rating");
    if (it == fields.end() || !it->is_number()) return std::nullopt;
    // Rounded before clamping: 3.6 gives 4, 7 gives 5, -2 gives 0. The NaN test keeps a value that
    // is not a number out of the int conversion.
    const double rating = std::round(it->get<double>());
    if (std::isnan(rating)) return std::nullopt;
    return static_cast<int>(std::clamp(rating, 0.0, 5.0));
}

}  // namespace kestrova
