// The state of one multiple-choice quiz: its questions in playing order, one answer
// slot per question, where the player is, and the arithmetic of its results.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/questions/practice_question.h"

namespace kestrova {

inline constexpr const char* DEFAULT_SESSION_TITLE = "Pasted Text Session";
inline constexpr const char* NO_SESSION_TITLE = "Unknown Session";

struct AnswerRecord {
    int selected = 0;
    bool correct = false;
};

struct QuizRun {
    QuestionList questions;
    std::vector<std::optional<AnswerRecord>> answers;
    std::size_t index = 0;
    int correct_count = 0;
    std::string title = NO_SESSION_TITLE;

    // A new quiz of `list` in the given order; an empty title becomes the default one.
    void begin(QuestionList list, std::string session_title);
    // No questions, no answers, nothing counted; the title stays.
    void clear();

    bool finished() const { return index >= questions.size(); }
    const PracticeQuestion& current() const { return questions.at(index); }
    const std::optional<AnswerRecord>& current_answer() const { return answers.at(index); }
    // Records the answer to the current question once; false when it was answered
    // already (an answer cannot be changed) or the quiz is past its end.
    bool answer(int selected);
    std::size_t answered_count() const;

    int total() const { return static_cast<int>(questions.size()); }
    // Unanswered questions count as incorrect.
    int incorrect() const { return total() - correct_count; }
};

// The question page's bar: the whole part of index / total * 100.
int progress_value(std::size_t index, std::size_t total);
// correct / total * 100, 0 for an empty quiz.
double score_percentage(int correct, int total);
// The percentage as shown: rounded to a whole number, halves to even.
int shown_percentage(double percentage);

}  // namespace kestrova
