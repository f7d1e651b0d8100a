// Flashcard practice: pick a subject or topic, recall each card from its title,
// reveal the stored answer and grade yourself. Every grade goes to the store at
// once (SM-2 step and the "review_cards" mission); the run itself keeps only its
// counts for the results page.
#pragma once

#include <QWidget>
#include <cstdint>
#include <deque>
#include <optional>

#include "gui/db/facade_records.h"
#include "gui/views/screen.h"

class QStackedWidget;

namespace kestrova {

class GUIDatabase;
class RecallDeckPage;
class RecallPracticePage;
class RecallResultsPage;

class RecallView : public QWidget, public Screen {
    Q_OBJECT
public:
    enum Page { DeckPage = 0, PracticePage = 1, ResultsPage = 2 };

    // Without a facade the deck list stays empty and practice never starts.
    explicit RecallView(GUIDatabase* db, QWidget* parent = nullptr);

    QStackedWidget* stack() const { return stack_; }
    RecallDeckPage* deck_page() const { return deck_page_; }
    RecallPracticePage* practice_page() const { return practice_page_; }
    RecallResultsPage* results_page() const { return results_page_; }

    std::int64_t reviewed_count() const { return reviewed_count_; }
    std::int64_t correct_count() const { return correct_count_; }
    std::size_t cards_left() const { return queue_.size(); }

public Q_SLOTS:
    // Reloads the deck tree; a run in progress is left as it is.
    void refresh() override;
    DataChanges shows() const override {
        return DataChanges(DataChange::Subjects) | DataChange::Cards;
    }
    void update_theme() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _start_practice();
    void _show_next_card();
    void _reveal_answer();
    void _grade(int quality);
    void _confirm_exit();
    void _show_results();

    GUIDatabase* db_;
    QStackedWidget* stack_;
    RecallDeckPage* deck_page_;
    RecallPracticePage* practice_page_;
    RecallResultsPage* results_page_;
    std::optional<RecallCard> current_card_;
    std::deque<RecallCard> queue_;
    std::int64_t reviewed_count_ = 0;
    std::int64_t correct_count_ = 0;
};

}  // namespace kestrova
