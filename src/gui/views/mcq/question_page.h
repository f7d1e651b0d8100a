// One question of a running quiz: progress, the question with up to four options,
// and the answer feedback once it is submitted. The page shows what it is given;
// the view keeps the quiz.
#pragma once

#include <QList>
#include <QWidget>
#include <cstddef>
#include <optional>

#include "core/questions/quiz_run.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kestrova::mcq {

class QuestionPage : public QWidget {
    Q_OBJECT
public:
    explicit QuestionPage(QWidget* parent = nullptr);

    // `answer` absent: options enabled and cleared, "Submit Answer (Enter)" shown.
    // Present: options disabled and coloured, the chosen one checked, and the next
    // button reading "See Results" on the last question.
    void show_question(const PracticeQuestion& question, std::size_t index, std::size_t total,
                       const std::optional<AnswerRecord>& answer);

    // The checked option, or -1.
    int selected_option() const;
    // Checks option `index` when it is shown and enabled; false otherwise.
    bool select_option(int index);
    int visible_option_count() const;

    QLabel* progress_label() const { return progress_label_; }
    QProgressBar* progress_bar() const { return progress_bar_; }
    QLabel* question_label() const { return question_label_; }
    const QList<QRadioButton*>& option_buttons() const { return options_; }
    QPushButton* quit_button() const { return quit_btn_; }
    QPushButton* submit_button() const { return submit_btn_; }
    QPushButton* next_button() const { return next_btn_; }

    void update_theme();

Q_SIGNALS:
    void quit_clicked();
    void submit_clicked();
    void next_clicked();

private:
    void style_options(const PracticeQuestion* question, const std::optional<AnswerRecord>& answer);

    QLabel* progress_label_;
    QProgressBar* progress_bar_;
    QFrame* question_box_;
    QLabel* question_label_;
    QButtonGroup* group_;
    QList<QRadioButton*> options_;
    QPushButton* quit_btn_;
    QPushButton* submit_btn_;
    QPushButton* next_btn_;
    // What the options show now, kept for a theme switch.
    std::optional<PracticeQuestion> shown_;
    std::optional<AnswerRecord> shown_answer_;
};

}  // namespace kestrova::mcq
