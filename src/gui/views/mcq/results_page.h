// The end of a quiz: the score, the three figures, and the way to the review or
// back to the hub.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrova {
class StatCard;
}

namespace kestrova::mcq {

class ResultsPage : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPage(QWidget* parent = nullptr);

    void show_score(int correct, int total);

    QLabel* score_label() const { return score_label_; }
    QProgressBar* score_bar() const { return score_bar_; }
    StatCard* correct_card() const { return correct_card_; }
    StatCard* incorrect_card() const { return incorrect_card_; }
    StatCard* total_card() const { return total_card_; }
    QPushButton* review_button() const { return review_btn_; }
    QPushButton* finish_button() const { return finish_btn_; }

    void update_theme();

Q_SIGNALS:
    void review_clicked();
    void finish_clicked();

private:
    QLabel* title_;
    QLabel* score_label_;
    QProgressBar* score_bar_;
    StatCard* correct_card_;
    StatCard* incorrect_card_;
    StatCard* total_card_;
    QPushButton* review_btn_;
    QPushButton* finish_btn_;
};

}  // namespace kestrova::mcq
