// The scored recall: every key the model returned, in its order, with the
// service's own `score`, `raw_score` and `focus_penalty_percent` written in.
// Keys the model added pass through; the readers below tolerate odd types.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

struct RecallScoreResult {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // False when `score` is the service's stand-in: the reply was not JSON, or it
    // gave no score.
    bool score_from_model = true;

    double score() const;  // percent after the focus penalty
    double raw_score() const;
    double focus_penalty_percent() const;
    std::vector<std::string> recalled() const;  // empty when the model gave none
    std::vector<std::string> missed() const;
    std::string feedback() const;
    // The model's SM-2 quality, rounded and held to 0-5; nothing when it gave none.
    std::optional<int> suggested_sm2_rating() const;
};

}  // namespace kestrova
