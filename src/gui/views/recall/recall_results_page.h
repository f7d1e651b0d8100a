// The end of a flashcard run: how many cards were graded, how many of them were
// remembered, and the accuracy, coloured by how good it was.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

namespace kestrova {

class StatCard;

class RecallResultsPage : public QWidget {
    Q_OBJECT
public:
    explicit RecallResultsPage(QWidget* parent = nullptr);

    void show_counts(std::int64_t reviewed, std::int64_t correct);

    QLabel* title_label() const { return title_; }
    StatCard* reviewed_card() const { return reviewed_card_; }
    StatCard* correct_card() const { return correct_card_; }
    StatCard* accuracy_card() const { return accuracy_card_; }
    QPushButton* again_button() const { return again_btn_; }
    QPushButton* done_button() const { return done_btn_; }

    void update_theme();

Q_SIGNALS:
    // "Practice Again" and "Done" both lead back to the deck choice.
    void finished();

private:
    QLabel* title_;
    StatCard* reviewed_card_;
    StatCard* correct_card_;
    StatCard* accuracy_card_;
    QString accuracy_color_key_ = QStringLiteral("state_danger");
    QPushButton* again_btn_;
    QPushButton* done_btn_;
};

}  // namespace kestrova
