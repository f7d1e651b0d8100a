/*
 * Moves one quiz through its questions and computes its progress and score figures.
 */
#include "core/questions/quiz_run.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {

void QuizRun::begin(QuestionList list, std::string session_title) {
    questions = std::move(list);
    // One empty slot per question, matched to it by position.
    answers.assign(questions.size(), std::nullopt);
    index = 0;
    correct_count = 0;
    title = session_title.empty() ? std::string(DEFAULT_SESSION_TITLE) : std::move(session_title);
}

void QuizRun::clear() {
    questions.clear();
    answers.clear();
    index = 0;
    correct_count = 0;
}

bool QuizRun::answer(int selected) {
    // finished() is tested first so answers[index] is never read past the end; a filled slot
    // refuses a second answer.
    if (finished() || answers[index]) return false;
    const bool right = questions[index].is_correct(selected);
    answers[index] = AnswerRecord{selected, right};
    if (right) ++correct_count;
    return true;
}

std::size_t QuizRun::answered_count() const {
    // Counts filled slots anywhere in the quiz, independent of the current index.
    return static_cast<std::size_t>(std::count_if(
        answers.begin(), answers.end(), [](const auto& answer) { return answer.has_value(); }));
}

int progress_value(std::size_t index, std::size_t total) {
    if (total == 0) return 0;
    // The same floating expression as the percentage everywhere else: 29 of 100 is 28.
    return static_cast<int>(static_cast<double>(index) / static_cast<double>(total) * 100);
}

double score_percentage(int correct, int total) {
    if (total <= 0) return 0.0;
    // 7 correct of 8 give 87.5.
    return static_cast<double>(correct) / total * 100;
}

int shown_percentage(double percentage) {
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return static_cast<int>(std::nearbyint(percentage));
}

}  // namespace kestrova
