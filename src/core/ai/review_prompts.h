// The prompts of the review service, one user message each. The texts are
// what the model is tuned against: change them only on purpose.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::review_prompts {

std::string key_points(std::string_view content, std::string_view title);

std::string score_recall(std::string_view content, std::string_view recall, std::string_view title,
                         const std::optional<std::vector<std::string>>& key_points);

std::string recall_questions(std::string_view content, const std::vector<std::string>& key_points,
                             int count);

std::string cloze_deletions(std::string_view content, int count);

std::string single_answer(std::string_view question, std::string_view expected_answer,
                          std::string_view user_answer);

}  // namespace kestrova::review_prompts
