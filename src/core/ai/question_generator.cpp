/*
 * Builds one JSON-mode chat request from a study text and returns the model's object, or an
 * {"error": text} object for every failure. The constructor settles the key once and creates a
 * ChatClient only when a key is found, so generate_questions can report a missing key without
 * calling the service. Generation cuts the text, fills the prompt from generation_prompt, sends it
 * and accepts the reply only when it parses as a JSON object; any exception is logged and turned
 * into the error object.
 */
#include "core/ai/question_generator.h"

#include <QLoggingCategory>

#include "core/ai/openai_key.h"
#include "core/ai/unicode_text.h"
#include "core/config.h"
#include "core/error.h"
#include "core/json_limits.h"

namespace kestrova {

namespace {

Q_LOGGING_CATEGORY(lcGenerator, "kestrova.ai.generator")

using json = nlohmann::ordered_json;

constexpr const char* SYSTEM_MESSAGE = "You are a helpful study assistant. Output only valid JSON.";

// An empty given key counts as none; load_config is read only in that case, then settings and
// environment are consulted in turn.
std::string find_api_key(std::optional<std::string> given) {
    if (given && !given->empty()) return *given;
    return openai_api_key(load_config());
}

// Every line after the opening line break is indented by 12 spaces, the JSON
// example by 4 more per level; the two empty lines stay empty.
std::string generation_prompt(std::string_view text, int num_mcq, int num_recall) {
    const std::string indent(12, ' ');
    const auto level = [&](int depth, std::string_view line) {
        return indent + std::string(4 * static_cast<std::size_t>(depth), ' ') + std::string(line);
    };
    const std::string ask = "Generate " + std::to_string(num_mcq) +
                            " multiple-choice questions (MCQ) and " + std::to_string(num_recall) +
                            " recall/flashcard questions based on the following text.";
    const std::string lines[] = {
        level(0, ask),
        "",
        level(0, "Return the result as a strictly valid JSON object with this structure:"),
        level(0, "{"),
        level(1, R"("mcq": [)"),
        level(2, "{"),
        level(3, R"("question": "Question text?",)"),
        level(3, R"("options": ["Option A", "Option B", "Option C", "Option D"],)"),
        level(3, R"~("correct_answer": "Option A (Exact string match to one of the options)",)~"),
        level(3, R"("explanation": "Why this option is correct.")"),
        level(2, "}"),
        level(1, "],"),
        level(1, R"("recall": [)"),
        level(2, "{"),
        level(3, R"("question": "Concept or question?",)"),
        level(3, R"("answer": "The answer or definition.",)"),
        level(3, R"("key_points": ["Point 1", "Point 2"])"),
        level(2, "}"),
        level(1, "]"),
        level(0, "}"),
        "",
        level(0, "TEXT:"),
        level(0, text),
        indent,
    };
    // Each line is preceded by a line break, so the prompt opens with "\n" and ends on a line
    // holding only the 12-space indent. The text is one item, so only its first line gets the
    // indent.
    std::string prompt;
    for (const std::string& line : lines) prompt += "\n" + line;
    return prompt;
}

}  // namespace

QuestionGenerator::QuestionGenerator(std::optional<std::string> api_key) {
    // Without Qt Network no client is ever made, and generate_questions reports the missing
    // library before the missing key.
    if constexpr (CHAT_CLIENT_AVAILABLE) {
        std::string key = find_api_key(std::move(api_key));
        if (!key.empty()) client_.emplace(std::move(key));
    }
}

GeneratedQuestionSet QuestionGenerator::generate_questions(std::string_view text, int num_mcq,
                                                           int num_recall) const {
    if (!CHAT_CLIENT_AVAILABLE) return {{"error", "OpenAI library not installed."}};
    if (!client_) return {{"error", "API Key is missing or invalid."}};
    try {
        // The text is cut after MAX_GENERATION_CHARS characters at a character boundary; a shorter
        // text is sent whole.
        const std::string_view cut =
            text.substr(0, unicode::prefix_bytes(text, MAX_GENERATION_CHARS));
        ChatRequest request;
        request.model = GENERATOR_MODEL;
        request.temperature = GENERATOR_TEMPERATURE;
        request.json_object_response = true;
        request.messages = {{"system", SYSTEM_MESSAGE},
                            {"user", generation_prompt(cut, num_mcq, num_recall)}};
        // A reply that is not JSON throws here and lands in the catch below, like a failure of
        // complete itself.
        json result = parse_json_bounded(client_->complete(request), "The AI reply");
        // Readers look keys up in the result; anything but an object would trip them.
        if (!result.is_object()) throw Error("The AI reply is not a JSON object.");
        return result;
    } catch (const std::exception& error) {
        // The parser quotes the reply's bytes, which need not be valid UTF-8.
        const std::string message = unicode::valid_utf8(error.what());
        qCCritical(lcGenerator, "Generation error: %s", message.c_str());
        return {{"error", message}};
    }
}

}  // namespace kestrova
