// Multiple-choice practice questions: the form of uploaded question files and of
// the stored quiz history, read defensively (a bad element is dropped, a bad file
// gives a readable error), and the conversion of generated questions into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrova {

// Only the first four options are offered on screen.
inline constexpr std::size_t OFFERED_OPTIONS = 4;
// Question files above this size are refused before they are read.
inline constexpr std::uintmax_t MAX_QUESTION_FILE_BYTES = 16 * 1024 * 1024;

struct PracticeQuestion {
    std::string question;
    std::vector<std::string> options;
    // Zero-based indices into options; the first is the one shown as the answer.
    std::vector<int> correct;

    bool is_correct(int index) const;
    // The options on screen: at most the first four.
    std::size_t offered_count() const;

    friend bool operator==(const PracticeQuestion&, const PracticeQuestion&) = default;
};

using QuestionList = std::vector<PracticeQuestion>;

// The usable questions of a parsed list. Anything but an array gives none; an element
// is used only when it is an object whose "question" is text, "options" a non-empty
// array of texts and "correct" a non-empty array of whole numbers, each an index into
// the options with at least one among the offered four: a quiz never holds a question
// that cannot be shown or scored.
QuestionList usable_questions(const nlohmann::ordered_json& data);

// True when the question can be shown and scored (the rule of usable_questions).
bool is_usable(const PracticeQuestion& question);

// The usable questions of JSON text. Throws kestrova::Error with a readable reason,
// naming the text as `subject`, when it is empty, not JSON or nested too deeply.
QuestionList parse_question_list(std::string_view text, std::string_view subject = "The file");

// Reads and parses a question file. Throws kestrova::Error when it cannot be read,
// is larger than MAX_QUESTION_FILE_BYTES, is not UTF-8 text or is not JSON.
QuestionList read_question_file(const std::filesystem::path& path);

// The list as stored with a history row: [{"question", "options", "correct"}...].
nlohmann::ordered_json questions_to_json(const QuestionList& questions);

// A generated record ({"question", "options", "correct_answer", ...}) as a practice
// question: "?" without a question, no options without options, and as the answer
// the first option whose text occurs in correct_answer, or 0 when none does.
PracticeQuestion question_from_generated(const nlohmann::ordered_json& entry);

// The usable questions of a generation result's "mcq" list, in its order.
QuestionList questions_from_generated(const nlohmann::ordered_json& result);

// The example placed on the clipboard: one question, indented by two spaces.
std::string question_format_template();

}  // namespace kestrova
