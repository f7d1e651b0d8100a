// Practice questions from a study text in one request: multiple-choice questions
// and recall (flashcard) questions. Never throws towards its caller: every failure
// comes back as {"error": text}. One generator per generation; they share nothing.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/ai/chat_client.h"

namespace kestrova {

// Either {"error": text} or the object the model returned, by the prompt
// {"mcq": [GeneratedMcq...], "recall": [GeneratedRecallItem...]}, unchecked.
using GeneratedQuestionSet = nlohmann::ordered_json;
// {"question", "options" (four texts), "correct_answer", "explanation"}.
using GeneratedMcq = nlohmann::ordered_json;
// {"question", "answer", "key_points" (texts)}.
using GeneratedRecallItem = nlohmann::ordered_json;

inline constexpr const char* GENERATOR_MODEL = "gpt-3.5-turbo-1106";
inline constexpr double GENERATOR_TEMPERATURE = 0.7;
// Longest study text sent, in characters; the rest is dropped without a marker.
inline constexpr std::size_t MAX_GENERATION_CHARS = 15000;

class QuestionGenerator {
public:
    // The key used: `api_key` when not empty, else the configured openai.api_key,
    // else the OPENAI_API_KEY environment variable.
    explicit QuestionGenerator(std::optional<std::string> api_key = std::nullopt);

    GeneratedQuestionSet generate_questions(std::string_view text, int num_mcq = 5,
                                            int num_recall = 5) const;

private:
    std::optional<ChatClient> client_;
};

}  // namespace kestrova
