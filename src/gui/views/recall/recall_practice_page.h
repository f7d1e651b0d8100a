// One flashcard at a time: the card's type and title with a hint of how many key
// points to recall, a free answer box (never scored nor stored), "Reveal Answer",
// then the stored answer and the four self-grading buttons.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;

namespace kestrova {

struct RecallCard;

class RecallPracticePage : public QWidget {
    Q_OBJECT
public:
    explicit RecallPracticePage(QWidget* parent = nullptr);

    // `number` of `total` in the run, with the run's score so far.
    void show_card(const RecallCard& card, std::int64_t number, std::int64_t total,
                   std::int64_t correct, std::int64_t reviewed);
    void reveal(const RecallCard& card);

    QLabel* progress_label() const { return progress_label_; }
    QLabel* score_label() const { return score_label_; }
    QPushButton* exit_button() const { return exit_btn_; }
    QLabel* type_label() const { return type_label_; }
    QLabel* title_label() const { return title_label_; }
    QLabel* hint_label() const { return hint_label_; }
    QTextEdit* answer_box() const { return answer_box_; }
    QStackedWidget* button_stack() const { return button_stack_; }
    QPushButton* reveal_button() const { return reveal_btn_; }
    // "Again", "Hard", "Good", "Easy", left to right.
    const std::vector<QPushButton*>& grade_buttons() const { return grade_buttons_; }
    QFrame* answer_frame() const { return answer_frame_; }
    QLabel* answer_label() const { return answer_label_; }

    void update_theme();

Q_SIGNALS:
    void reveal_clicked();
    // The SM-2 quality of the grade the user gave.
    void graded(int quality);
    void exit_clicked();

private:
    QWidget* build_card_frame();
    QWidget* build_buttons();
    QWidget* build_answer_frame();

    QLabel* progress_label_ = nullptr;
    QLabel* score_label_ = nullptr;
    QPushButton* exit_btn_ = nullptr;
    QFrame* card_frame_ = nullptr;
    QLabel* type_label_ = nullptr;
    QLabel* title_label_ = nullptr;
    QLabel* key_points_caption_ = nullptr;
    QLabel* hint_label_ = nullptr;
    QLabel* answer_caption_ = nullptr;
    QTextEdit* answer_box_ = nullptr;
    QStackedWidget* button_stack_ = nullptr;
    QPushButton* reveal_btn_ = nullptr;
    std::vector<QPushButton*> grade_buttons_;
    QFrame* answer_frame_ = nullptr;
    QLabel* answer_title_ = nullptr;
    QLabel* answer_label_ = nullptr;
};

}  // namespace kestrova
