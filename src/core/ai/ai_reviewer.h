// Recall scoring and study aids over the chat-completions API. Every call reads
// the configuration afresh and makes its own client, so calls share nothing and
// may run on several worker threads at once. All calls block.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/chat_client.h"
#include "core/ai/recall_score_result.h"

namespace kestrova {

// Longest study material sent for key points and scoring, in characters.
inline constexpr std::size_t MAX_CONTENT_CHARS = 8000;
// Longest recall sent for scoring, in characters.
inline constexpr std::size_t MAX_RECALL_CHARS = 4000;

inline constexpr const char* MISSING_API_KEY_MESSAGE =
    "OpenAI API key not configured. Add it in Settings \u2192 API.";

// The text cut to `max_chars` characters, preferring a cut after the last period or
// before the last line break in the final fifth, with a truncation marker appended.
std::string truncate_content(std::string_view content, std::size_t max_chars = MAX_CONTENT_CHARS);

// A client holding the key of openai_api_key(); throws an AiError of kind
// MissingKey with MISSING_API_KEY_MESSAGE when there is none.
ChatClient get_openai_client();

// 3-10 key points of the material; a reply that is not JSON is read line by line.
std::vector<std::string> extract_key_points(std::string_view content, std::string_view title = {});

// The recall scored against the material, with the focus penalty applied. Throws
// AiError: besides the client's failures, UnreadableReply when the reply is JSON
// but not an object, or its score is not a number.
RecallScoreResult score_recall(std::string_view original_content, std::string_view user_recall,
                               std::string_view card_title = {},
                               const std::optional<std::vector<std::string>>& key_points = {},
                               double focus_penalty_percent = 0.0);

// The scoring reply (without its code fence) read as score_recall does: the model's
// object, or the fallback when the reply is not JSON, with the penalty applied.
RecallScoreResult read_recall_score(std::string_view reply,
                                    const std::optional<std::vector<std::string>>& key_points = {},
                                    double focus_penalty_percent = 0.0);

// The key points of a reply: a JSON array's items, else its lines without bullets.
std::vector<std::string> read_key_points(std::string_view reply);

// A JSON array of {"question", "expected_answer"} as the model wrote them; empty
// when the reply is not a JSON array.
nlohmann::ordered_json generate_recall_questions(std::string_view content,
                                                 const std::vector<std::string>& key_points,
                                                 int num_questions = 5);

// A JSON array of {"text_with_blank", "answer", "hint"}; empty when the reply is
// not a JSON array.
nlohmann::ordered_json generate_cloze_deletions(std::string_view content, int num_deletions = 5);

// The model's verdict {"correct", "score", "feedback"}; judged locally by
// containment when the reply is not JSON.
nlohmann::ordered_json score_single_answer(std::string_view question,
                                           std::string_view expected_answer,
                                           std::string_view user_answer);

}  // namespace kestrova
