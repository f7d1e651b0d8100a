/*
 * Holds the deck, practice and results pages in one stack and runs a practice session between
 * them. _start_practice loads the selected deck's cards, shuffles them if asked, and puts them in
 * queue_. _show_next_card then moves the front card into current_card_ and shows it, or opens the
 * results once the queue is empty. Reveal and grade come back as signals from the practice page;
 * _grade counts the answer, records it through the facade, and moves on. reviewed_count_ and
 * correct_count_ are reset at each start and feed both the practice header and the results page.
 */
#include "gui/views/recall_view.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/action_failure.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/write_failure.h"
#include "gui/kit/styles.h"
#include "gui/views/recall/recall_deck_page.h"
#include "gui/views/recall/recall_practice_page.h"
#include "gui/views/recall/recall_results_page.h"

namespace kestrova {

namespace {

// An absent topic stays absent instead of becoming an empty string.
std::optional<std::string> std_text(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return text->toStdString();
}

}  // namespace

RecallView::RecallView(GUIDatabase* db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("RecallView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(20);

    // The pages are added in the order of the Page enum values 0, 1 and 2, which setCurrentIndex
    // relies on.
    stack_ = new QStackedWidget(this);
    deck_page_ = new RecallDeckPage(stack_);
    practice_page_ = new RecallPracticePage(stack_);
    results_page_ = new RecallResultsPage(stack_);
    stack_->addWidget(deck_page_);
    stack_->addWidget(practice_page_);
    stack_->addWidget(results_page_);
    layout->addWidget(stack_);

    connect(deck_page_, &RecallDeckPage::start_requested, this, &RecallView::_start_practice);
    connect(practice_page_, &RecallPracticePage::reveal_clicked, this, &RecallView::_reveal_answer);
    connect(practice_page_, &RecallPracticePage::graded, this, &RecallView::_grade);
    connect(practice_page_, &RecallPracticePage::exit_clicked, this, &RecallView::_confirm_exit);
    // Returns to the deck choice without reloading the deck tree.
    connect(results_page_, &RecallResultsPage::finished, this,
            [this] { stack_->setCurrentIndex(DeckPage); });

    // Gives the pages their style sheets, which their own constructors leave unset.
    update_theme();
}

// A loading failure is only logged, with no dialog shown.
void RecallView::refresh() {
    if (db_) {
        try {
            deck_page_->set_decks(db_->get_deck_summaries());
        } catch (const std::exception& e) {
            console::print(console::Category::Recall, "Error loading decks: ", e.what());
        }
    }
}

void RecallView::_start_practice() {
    const std::optional<DeckSelection> deck = deck_page_->selected_deck();
    if (!deck) {
        MessageBox::warning(this, QStringLiteral("Selection Required"),
                            QStringLiteral("Please select a deck to study."));
        return;
    }
    // The counts are reset before any card loads, so an empty or failing load still starts the
    // next run from zero.
    reviewed_count_ = 0;
    correct_count_ = 0;
    // With no facade, practice never starts and the view stays on the deck page.
    if (!db_) return;

    try {
        std::vector<RecallCard> cards = db_->get_cards_for_recall(
            deck->subject_name.toStdString(), std_text(deck->topic_name), deck_page_->due_only());
        if (cards.empty()) {
            MessageBox::information(this, QStringLiteral("No Cards"),
                                    QStringLiteral("No cards available for practice."));
            return;
        }
        if (deck_page_->shuffle()) {
            // QRandomGenerator meets the standard random bit generator requirements, so the global
            // instance can drive std::shuffle directly.
            std::shuffle(cards.begin(), cards.end(), *QRandomGenerator::global());
        }
        // Replaces whatever an earlier run left in the queue.
        queue_.assign(cards.begin(), cards.end());
        // The first card is filled in before the page becomes visible.
        _show_next_card();
        stack_->setCurrentIndex(PracticePage);
    } catch (const std::exception& e) {
        tell_failure(this, QStringLiteral("Error"),
                     QStringLiteral("Failed to load cards: ") + QString::fromUtf8(e.what()),
                     FailureBox::Critical);
    }
}

void RecallView::_show_next_card() {
    if (queue_.empty()) {
        _show_results();
        return;
    }
    current_card_ = std::move(queue_.front());
    queue_.pop_front();
    // Graded cards, plus those still queued, plus the current one. For example, 2 graded and 7
    // left after the pop give total 10, shown as card 3.
    const auto total = reviewed_count_ + static_cast<std::int64_t>(queue_.size()) + 1;
    practice_page_->show_card(*current_card_, reviewed_count_ + 1, total, correct_count_,
                              reviewed_count_);
}

void RecallView::_reveal_answer() {
    // Does nothing until a card has been shown.
    if (current_card_) practice_page_->reveal(*current_card_);
}

void RecallView::_grade(int quality) {
    ++reviewed_count_;
    // Qualities 3, 4 and 5 ("Hard", "Good", "Easy") count as correct; "Again" (0) does not.
    if (quality >= 3) ++correct_count_;
    if (db_ && current_card_) {
        try {
            db_->record_recall_attempt(current_card_->id, quality);
        } catch (const std::exception& e) {
            console::print(console::Category::Recall, "Error updating card: ", e.what());
            // Even if saving fails, the grade stays counted and the run moves on to the next card.
            tell_not_saved(this, QStringLiteral("The grade of this card"), e);
        }
    }
    _show_next_card();
}

void RecallView::_confirm_exit() {
    const auto answer = MessageBox::question(
        this, QStringLiteral("Exit Practice?"),
        QStringLiteral("Are you sure you want to exit? Your progress will be saved."),
        QMessageBox::Yes | QMessageBox::No);
    // "Yes" opens the results with the counts so far; "No" leaves the current card as it was.
    if (answer == QMessageBox::Yes) _show_results();
}

void RecallView::_show_results() {
    results_page_->show_counts(reviewed_count_, correct_count_);
    stack_->setCurrentIndex(ResultsPage);
}

void RecallView::update_theme() {
    deck_page_->update_theme();
    practice_page_->update_theme();
    results_page_->update_theme();
    update();
}

void RecallView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The backdrop is painted first so the base paint and the child pages draw over it.
    paint_backdrop(painter, this);
    QWidget::paintEvent(event);
}

}  // namespace kestrova
