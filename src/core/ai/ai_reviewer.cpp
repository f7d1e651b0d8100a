/*
 * Drives the review features through the chat model. Each public function builds a prompt from
 * review_prompts, sends it through ask with a temperature chosen for that task, and turns the
 * reply into JSON or strings. ask reloads the configuration on every call, so a changed key or
 * model applies from the next request, and a missing key throws AiError MissingKey before anything
 * is sent. read_key_points and read_recall_score take a reply's text alone, without a request. An
 * unparsable reply has a different fallback per task: bullet lines, an empty array, a default
 * recall score, or a local substring judgement.
 */
#include "core/ai/ai_reviewer.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <limits>

#include "core/ai/ai_error.h"
#include "core/ai/openai_key.h"
#include "core/ai/reply_reader.h"
#include "core/ai/review_prompts.h"
#include "core/ai/unicode_text.h"
#include "core/config.h"

namespace kestrova {

namespace {

using json = nlohmann::ordered_json;

// The extraction and scoring calls use lower temperatures than the generating calls, and judging a
// single answer uses the lowest.
constexpr double KEY_POINTS_TEMPERATURE = 0.3;
constexpr double SCORING_TEMPERATURE = 0.3;
constexpr double QUESTIONS_TEMPERATURE = 0.5;
constexpr double CLOZE_TEMPERATURE = 0.5;
constexpr double SINGLE_ANSWER_TEMPERATURE = 0.2;

// The score assumed when the model gives none, and the fallback's rating.
constexpr int DEFAULT_SCORE = 50;
constexpr int FALLBACK_SM2_RATING = 3;

ChatClient client_for(const AppConfig& config) {
    std::string key = openai_api_key(config);
    if (key.empty()) throw AiError(AiFailure::MissingKey, MISSING_API_KEY_MESSAGE);
    return ChatClient(std::move(key));
}

// One completion with the configuration of this moment; the reply's JSON text.
std::string ask(const std::string& prompt, double temperature) {
    // A fresh configuration per call means no client or key outlives one request.
    const AppConfig config = load_config();
    const ChatClient client = client_for(config);
    ChatRequest request;
    request.model = config.openai.model;
    request.messages = {{"user", prompt}};
    request.temperature = temperature;
    // Every caller parses the completion only after strip_code_fence has processed it.
    return strip_code_fence(client.complete(request));
}

// A score is not capped above: the model may say 1e300, which takes 301 digits.
std::string fixed(double value, int decimals) {
    // The width covers the integer digits of the largest double plus sign, point and fraction
    // digits: 1e300 with one decimal needs 303 characters. If to_chars still fails, the result is
    // an empty string.
    const auto width = std::numeric_limits<double>::max_exponent10 + 8 + decimals;
    std::string text(static_cast<std::size_t>(width), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    text.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text.data()) : 0);
    return text;
}

// Nothing could be judged recalled, so every key point is listed as missed, or none when there are
// no key points.
json recall_fallback(const std::optional<std::vector<std::string>>& key_points) {
    return {{"score", DEFAULT_SCORE},
            {"recalled", json::array()},
            {"missed", key_points ? json(*key_points) : json::array()},
            {"feedback", "Unable to parse AI response. Please try again."},
            {"suggested_sm2_rating", FALLBACK_SM2_RATING}};
}

// The model's score in percent. A decimal of at most 1.0 is a fraction (0.85 is
// 85%); a whole number is taken as written, so 1 stays 1.
json raw_percent(const json& result) {
    // A missing score becomes 50, while a score that is present but not a number throws.
    const auto it = result.find("score");
    if (it == result.end()) return DEFAULT_SCORE;
    if (!it->is_number())
        throw AiError(AiFailure::UnreadableReply,
                      "The AI reply holds a score that is not a number.");
    // For example, 0.85 becomes 85.0 and 1.0 becomes 100.0, but the integer 1 stays 1, and 85.5 is
    // kept as written.
    if (it->is_number_float() && it->get<double>() <= 1.0) return it->get<double>() * 100.0;
    return *it;
}

// For a penalty of 10, a raw score of 80 and a final score of 72, the appended text reads "-10.0%
// (raw score: 80%, final: 72%)". A missing or null feedback starts the text empty.
void append_penalty_note(json& result, double penalty, double raw, double final_score) {
    const auto it = result.find("feedback");
    std::string feedback = it == result.end() || it->is_null() ? "" : json_as_text(*it);
    feedback += "\n\n\u26A0\uFE0F Focus penalty applied: -" + fixed(penalty, 1) +
                "% (raw score: " + fixed(raw, 0) + "%, final: " + fixed(final_score, 0) + "%)";
    result["feedback"] = feedback;
}

// Lines of a reply that is not JSON, without list bullets.
std::vector<std::string> bullet_lines(std::string_view text) {
    std::vector<std::string> points;
    std::size_t start = 0;
    // The loop uses <= so that a last line without a newline is still read; at the end find gives
    // npos, end becomes size, and start moves past the size.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = unicode::trim(text.substr(start, end - start));
        if (!line.empty()) {
            // Leading '-' and '•' characters are removed, then surrounding space is trimmed again.
            points.emplace_back(unicode::trim(unicode::trim_leading(line, U"-\u2022")));
        }
        start = end + 1;
    }
    return points;
}

json array_or_empty(const std::optional<json>& parsed) {
    return parsed && parsed->is_array() ? *parsed : json::array();
}

// Local judgement when the model's verdict is unreadable: one answer contains the
// other, ignoring case and surrounding space. An empty answer is never correct.
json judge_locally(std::string_view expected_answer, std::string_view user_answer) {
    const QString expected = QString::fromUtf8(expected_answer).toLower().trimmed();
    const QString user = QString::fromUtf8(user_answer).toLower().trimmed();
    // Containment is checked both ways, so "Paris, France" matches an expected "paris", and so
    // does the fragment "par".
    const bool correct = !user.isEmpty() && (user.contains(expected) || expected.contains(user));
    return {{"correct", correct},
            {"score", correct ? 1.0 : 0.0},
            {"feedback",
             correct ? std::string("Correct!") : "Expected: " + std::string(expected_answer)}};
}

}  // namespace

// The cut counts characters through the unicode helpers, not bytes. It prefers the last period,
// then the last newline, only if that mark lies past 80% of max_chars: with 1000, a period at
// character 950 keeps the text through the period. Otherwise the cut is hard, and the marker is
// added only when something was cut.
std::string truncate_content(std::string_view content, std::size_t max_chars) {
    const std::size_t cut = unicode::prefix_bytes(content, max_chars);
    if (cut == content.size()) return std::string(content);

    std::string_view truncated = content.substr(0, cut);
    const auto min_pos = static_cast<std::size_t>(static_cast<double>(max_chars) * 0.8);
    const auto char_index = [&](std::size_t byte) {
        return unicode::char_count(truncated.substr(0, byte));
    };
    const std::size_t last_period = truncated.rfind('.');
    const std::size_t last_newline = truncated.rfind('\n');
    if (last_period != std::string_view::npos && char_index(last_period) > min_pos) {
        // The period stays in the text; the newline branch below drops the newline.
        truncated = truncated.substr(0, last_period + 1);
    } else if (last_newline != std::string_view::npos && char_index(last_newline) > min_pos) {
        truncated = truncated.substr(0, last_newline);
    }
    return std::string(truncated) + "\n\n[Content truncated due to length...]";
}

ChatClient get_openai_client() { return client_for(load_config()); }

std::vector<std::string> extract_key_points(std::string_view content, std::string_view title) {
    const std::string prompt =
        review_prompts::key_points(truncate_content(content, MAX_CONTENT_CHARS), title);
    return read_key_points(ask(prompt, KEY_POINTS_TEMPERATURE));
}

std::vector<std::string> read_key_points(std::string_view reply) {
    const std::optional<json> parsed = parse_json(reply);
    // A reply that is not JSON is read as bullet lines, while JSON that is not an array gives an
    // empty list.
    if (!parsed) return bullet_lines(reply);
    std::vector<std::string> points;
    if (parsed->is_array()) {
        for (const json& item : *parsed) points.push_back(json_as_text(item));
    }
    return points;
}

RecallScoreResult score_recall(std::string_view original_content, std::string_view user_recall,
                               std::string_view card_title,
                               const std::optional<std::vector<std::string>>& key_points,
                               double focus_penalty_percent) {
    const std::string prompt = review_prompts::score_recall(
        truncate_content(original_content, MAX_CONTENT_CHARS),
        truncate_content(user_recall, MAX_RECALL_CHARS), card_title, key_points);
    return read_recall_score(ask(prompt, SCORING_TEMPERATURE), key_points, focus_penalty_percent);
}

RecallScoreResult read_recall_score(std::string_view reply,
                                    const std::optional<std::vector<std::string>>& key_points,
                                    double focus_penalty_percent) {
    const std::optional<json> parsed = parse_json(reply);
    // A parsed reply that is not an object, such as an array, throws; the fallback is always an
    // object.
    json result = parsed ? *parsed : recall_fallback(key_points);
    if (!result.is_object()) {
        throw AiError(AiFailure::UnreadableReply, "The AI reply is not a JSON object.");
    }

    // This stays false when the fallback was used or the model gave no score, so a caller can tell
    // the default 50 from a real score.
    const bool score_from_model = parsed && result.contains("score");
    const json raw = raw_percent(result);
    const double raw_value = raw.get<double>();
    // The penalty scales the score and is clamped at zero but not capped above: raw 80 with a 25%
    // penalty gives 60, and any penalty over 100% gives 0.
    const double final_score = std::max(0.0, raw_value * (1.0 - focus_penalty_percent / 100.0));
    result["score"] = final_score;
    // raw_score keeps the pre-penalty percent exactly as raw_percent returned it, integer or
    // float.
    result["raw_score"] = raw;
    result["focus_penalty_percent"] = focus_penalty_percent;
    if (focus_penalty_percent > 0) {
        append_penalty_note(result, focus_penalty_percent, raw_value, final_score);
    }
    return RecallScoreResult{std::move(result), score_from_model};
}

json generate_recall_questions(std::string_view content, const std::vector<std::string>& key_points,
                               int num_questions) {
    const std::string prompt = review_prompts::recall_questions(content, key_points, num_questions);
    // An unparsable reply and a parsed non-array both become an empty array.
    return array_or_empty(parse_json(ask(prompt, QUESTIONS_TEMPERATURE)));
}

json generate_cloze_deletions(std::string_view content, int num_deletions) {
    const std::string prompt = review_prompts::cloze_deletions(content, num_deletions);
    return array_or_empty(parse_json(ask(prompt, CLOZE_TEMPERATURE)));
}

json score_single_answer(std::string_view question, std::string_view expected_answer,
                         std::string_view user_answer) {
    const std::string prompt =
        review_prompts::single_answer(question, expected_answer, user_answer);
    const std::optional<json> parsed = parse_json(ask(prompt, SINGLE_ANSWER_TEMPERATURE));
    // Any parsed JSON is returned as it is, even when it is not an object; only an unparsable
    // reply falls back to the local judgement.
    if (parsed) return *parsed;
    return judge_locally(expected_answer, user_answer);
}

}  // namespace kestrova
