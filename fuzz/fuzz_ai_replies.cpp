// Replies of the chat service as the readers receive them: the recall score, the key
// points and the generated questions. A reply of any content gives a result or a
// kestrova::Error; a result can be stored (its JSON writes out) and holds only
// questions that can be shown and scored.
#include <optional>
#include <vector>

#include "core/ai/ai_reviewer.h"
#include "core/ai/reply_reader.h"
#include "core/ai/unicode_text.h"
#include "core/error.h"
#include "core/json_limits.h"
#include "core/questions/practice_question.h"
#include "fuzz_support.h"

using namespace kestrova;

namespace {

void check_recall_score(const std::string& reply,
                        const std::optional<std::vector<std::string>>& key_points, double penalty) {
    std::optional<RecallScoreResult> result;
    try {
        result = read_recall_score(reply, key_points, penalty);
    } catch (const Error&) {
        return;
    }
    fuzz::expect(result->fields.is_object(), "a recall score is an object");
    fuzz::expect(result->score() >= 0, "a recall score is never below zero");
    fuzz::expect(result->focus_penalty_percent() == penalty, "the penalty given is recorded");
    if (const auto rating = result->suggested_sm2_rating()) {
        fuzz::expect(*rating >= 0 && *rating <= 5, "a rating is held to 0-5");
    }
    result->raw_score();
    result->recalled();
    result->missed();
    result->feedback();
    try {
        result->fields.dump();
    } catch (const nlohmann::json::exception&) {
        fuzz::broken("a recall score can be stored as JSON");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = strip_code_fence(fuzz::as_text(data, size));

    check_recall_score(reply, std::nullopt, 0.0);
    check_recall_score(reply, std::vector<std::string>{"ATP", "DNA"}, 12.5);

    read_key_points(reply);

    const auto generated = parse_json_bounded_or_discarded(reply);
    for (const PracticeQuestion& question : questions_from_generated(generated)) {
        fuzz::expect(is_usable(question), "a generated question can be shown and scored");
    }

    // The text helpers every reader relies on, on bytes that need not be UTF-8.
    const std::string clean = unicode::valid_utf8(reply);
    try {
        nlohmann::json(clean).dump();
    } catch (const nlohmann::json::exception&) {
        fuzz::broken("text made valid UTF-8 can go into JSON");
    }
    if (clean == reply) {
        const std::string head = reply.substr(0, unicode::prefix_bytes(reply, 7));
        fuzz::expect(unicode::valid_utf8(head) == head, "a prefix never ends inside a character");
    }
    constexpr std::size_t LIMIT = 40;
    const std::string cut = truncate_content(reply, LIMIT);
    if (unicode::char_count(reply) <= LIMIT) {
        fuzz::expect(cut == reply, "a short text is not truncated");
    } else {
        fuzz::expect(cut.ends_with("[Content truncated due to length...]"),
                     "a long text is cut with the marker");
    }
    return 0;
}
