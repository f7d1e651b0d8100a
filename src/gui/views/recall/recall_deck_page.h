// The deck choice of flashcard practice: every subject with its topics and their
// new / learn / due counts, the "Due only" and "Shuffle" switches and "STUDY NOW".
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace kestrova {

struct DeckSummary;

// What a deck row loads: a subject, or one topic of it.
struct DeckSelection {
    QString subject_name;
    std::optional<QString> topic_name;
};

class RecallDeckPage : public QWidget {
    Q_OBJECT
public:
    explicit RecallDeckPage(QWidget* parent = nullptr);

    void set_decks(const std::vector<DeckSummary>& decks);
    // The deck of the selected row; none when no row is selected.
    std::optional<DeckSelection> selected_deck() const;
    bool due_only() const;
    bool shuffle() const;

    QTreeWidget* tree() const { return tree_; }
    QCheckBox* due_only_box() const { return due_only_box_; }
    QCheckBox* shuffle_box() const { return shuffle_box_; }
    QPushButton* study_button() const { return study_btn_; }

    void update_theme();

Q_SIGNALS:
    // "STUDY NOW", or a double-click on a row.
    void start_requested();

private:
    QLabel* title_;
    QLabel* subtitle_;
    QTreeWidget* tree_;
    QCheckBox* due_only_box_;
    QCheckBox* shuffle_box_;
    QPushButton* study_btn_;
};

}  // namespace kestrova
