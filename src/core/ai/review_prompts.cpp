/*
 * Builds the prompt text for each study-aid request by joining fixed lines with the caller's
 * material, title, key points and counts. Each prompt spells out the JSON shape the reply should
 * take, which the reply readers then parse. Optional parts that are absent collapse to an empty
 * line, so the surrounding layout stays the same.
 */
#include "core/ai/review_prompts.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace kestrova::review_prompts {

namespace {

// Adds no line break at the end, and an empty part still yields its own empty line: {"a", "", "b"}
// gives "a\n\nb".
std::string lines(std::initializer_list<std::string_view> parts) {
    std::string text;
    bool first = true;
    for (const std::string_view part : parts) {
        if (!first) text += '\n';
        first = false;
        text += part;
    }
    return text;
}

// An empty value gives an empty line instead of a bare label such as "Title: ".
std::string labelled_or_empty(std::string_view label, std::string_view value) {
    return value.empty() ? std::string() : std::string(label) + std::string(value);
}

std::string json_list(const std::vector<std::string>& items, bool ascii_only) {
    return nlohmann::ordered_json(items).dump(2, ' ', ascii_only,
                                              nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Without a title two empty lines stand between the opening sentence and "Content:". The material
// goes in as it is, its own line breaks included.
std::string key_points(std::string_view content, std::string_view title) {
    return lines({
        "You are a study assistant. Extract the most important key points from this study "
        "material that a student should remember.",
        "",
        labelled_or_empty("Title: ", title),
        "",
        "Content:",
        content,
        "",
        "Extract 3-10 key points that capture the essential information. Each point should be:",
        "- Concise but complete",
        "- Factually accurate",
        "- Important for understanding the topic",
        "- Testable (something you could quiz someone on)",
        "",
        "Return ONLY a JSON array of strings, no other text. Example:",
        R"(["Key point 1", "Key point 2", "Key point 3"])",
    });
}

std::string score_recall(std::string_view content, std::string_view recall, std::string_view title,
                         const std::optional<std::vector<std::string>>& key_points) {
    // With key points, their block ends in an empty line; without, one empty line stands in.
    const bool has_key_points = key_points && !key_points->empty();
    // An engaged but empty list counts as no list. With ["A"] the block is "KEY POINTS TO CHECK
    // FOR:\n[\n  \"A\"\n]\n", non-ASCII written as escapes.
    const std::string key_points_block =
        has_key_points ? "KEY POINTS TO CHECK FOR:\n" + json_list(*key_points, true) + "\n"
                       : std::string();
    return lines({
        "You are a study assistant scoring a student's recall attempt.",
        "",
        labelled_or_empty("TITLE: ", title),
        "",
        "ORIGINAL CONTENT:",
        content,
        "",
        key_points_block,
        "STUDENT'S RECALL RESPONSE:",
        recall,
        "",
        "Evaluate how well the student recalled the material. Identify:",
        "- Key concepts/facts that were recalled accurately (even if using different words)",
        "- Key concepts/facts that were missed or incorrect",
        "",
        "Be generous with semantic matching - if the student conveys the same meaning with "
        "different words, count it as recalled.",
        "",
        "Return your evaluation as JSON with this exact structure:",
        "{",
        R"(    "score": <integer 0-100 representing overall recall quality as percentage>,)",
        R"(    "recalled": [<list of key concepts/facts the student successfully recalled>],)",
        R"(    "missed": [<list of key concepts/facts the student missed or got wrong>],)",
        R"(    "feedback": "<detailed feedback on what was good and what was missed, with specific suggestions for improvement>",)",
        R"(    "suggested_sm2_rating": <integer 0-5 for spaced repetition>)",
        "}",
        "",
        "SM-2 rating guide:",
        "0 = Complete blackout, no meaningful recall",
        "1 = Almost nothing correct",
        "2 = Significant gaps, less than half recalled",
        "3 = Adequate recall with some gaps",
        "4 = Good recall with minor gaps",
        "5 = Perfect or near-perfect recall",
    });
}

std::string recall_questions(std::string_view content, const std::vector<std::string>& key_points,
                             int count) {
    // count is written as given, with no range check; the key points go in as JSON that keeps
    // non-ASCII characters as they are.
    const std::string ask = "Generate " + std::to_string(count) +
                            " questions that test understanding of the key points. Questions "
                            "should:";
    return lines({
        "You are a study assistant creating recall questions.",
        "",
        "STUDY CONTENT:",
        content,
        "",
        "KEY POINTS:",
        json_list(key_points, false),
        "",
        ask,
        "- Be clear and specific",
        "- Test recall, not just recognition",
        "- Cover the most important concepts",
        "- Range from basic to more challenging",
        "",
        "Return as JSON array:",
        "[",
        R"(    {"question": "...", "expected_answer": "..."},)",
        "    ...",
        "]",
        "",
        "Keep expected answers concise but complete.",
    });
}

std::string cloze_deletions(std::string_view content, int count) {
    // The example object below shows the [_____] marker and the field names the reply is expected
    // to use.
    const std::string ask = "Generate " + std::to_string(count) +
                            " fill-in-the-blank exercises by removing key terms or concepts.";
    return lines({
        "You are a study assistant creating cloze deletion exercises.",
        "",
        "STUDY CONTENT:",
        content,
        "",
        ask,
        "Each exercise should:",
        "- Remove an important term, concept, or fact",
        "- Use [_____] to mark the blank",
        "- Provide the correct answer",
        "- Optionally provide a hint",
        "",
        "Return as JSON array:",
        "[",
        "    {",
        R"(        "text_with_blank": "The process of [_____] converts light energy to chemical energy.",)",
        R"(        "answer": "photosynthesis",)",
        R"(        "hint": "Photo- relates to light")",
        "    },",
        "    ...",
        "]",
    });
}

std::string single_answer(std::string_view question, std::string_view expected_answer,
                          std::string_view user_answer) {
    // Each text follows its label on the same line; an answer holding line breaks continues on the
    // lines below its label.
    return lines({
        "Score this answer. Be generous with semantic matching - if the meaning is correct, "
        "mark it correct.",
        "",
        "Question: " + std::string(question),
        "Expected Answer: " + std::string(expected_answer),
        "User's Answer: " + std::string(user_answer),
        "",
        "Return JSON:",
        "{",
        R"(    "correct": <true/false>,)",
        R"(    "score": <0.0-1.0>,)",
        R"(    "feedback": "<brief feedback>")",
        "}",
    });
}

}  // namespace kestrova::review_prompts
