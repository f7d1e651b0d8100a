// The facade's card counts and flashcard practice.
#include <algorithm>
#include <map>

#include "core/database/catalogue_figures.h"
#include "core/database/database.h"
#include "core/learning/scheduler.h"
#include "gui/db/gui_database.h"
#include "gui/db/name_resolution.h"

namespace kestrova {

std::int64_t GUIDatabase::get_due_cards_count(const std::optional<std::string>& subject_name) {
    // A name that matches no subject leaves subject_id empty. For example, an unknown name "Maths"
    // counts the due cards of the whole library.
    return run([&](Database& db) {
        std::optional<std::int64_t> subject_id;
        if (subject_name) {
            if (const auto subject = db.get_subject_by_name(*subject_name))
                subject_id = subject->id;
        }
        return figures::due_card_count(db, subject_id);
    });
}

std::vector<RecallCard> GUIDatabase::get_cards_for_recall(
    const std::optional<std::string>& subject_name, const std::optional<std::string>& topic_name,
    bool due_only) {
    return run([&](Database& db) {
        // Both names are resolved in this unit. No card type filter is applied, and due_only is
        // passed straight on to list_cards.
        const CardSelection selection = resolve_card_selection(db, subject_name, topic_name);
        std::vector<Card> cards =
            db.list_cards(selection.topic_id, selection.subject_id, std::nullopt, due_only);
        std::vector<RecallCard> recall;
        recall.reserve(cards.size());
        // Each card's strings are moved out, which is sound because the cards vector is discarded
        // once the unit returns. The scheduling figures are copied under the practice names.
        for (Card& card : cards) {
            RecallCard entry;
            entry.id = card.id;
            entry.title = std::move(card.title);
            entry.content = std::move(card.content);
            entry.card_type = std::move(card.card_type);
            entry.key_points = std::move(card.key_points);
            entry.easiness = card.easiness_factor;
            entry.interval = card.interval_days;
            entry.repetitions = card.repetitions;
            recall.push_back(std::move(entry));
        }
        return recall;
    });
}

std::vector<DeckSummary> GUIDatabase::get_deck_summaries() {
    return run([](Database& db) {
        const std::vector<Subject> subjects = db.list_subjects();
        // Topics come ordered by name within each subject.
        std::map<std::int64_t, std::vector<Topic>> topics_of;
        // All topics are read once and grouped by subject, rather than one topic query per
        // subject.
        for (Topic& topic : db.list_topics())
            topics_of[topic.subject_id].push_back(std::move(topic));
        const auto counts = figures::deck_counts_by_topic(db);
        std::vector<DeckSummary> decks;
        decks.reserve(subjects.size());
        for (const Subject& subject : subjects) {
            DeckSummary deck;
            deck.id = subject.id;
            deck.name = subject.name;
            // operator[] yields an empty list for a subject with no topics, so that subject still
            // gets a deck with zero totals.
            for (const Topic& topic : topics_of[subject.id]) {
                TopicDeck entry;
                entry.id = topic.id;
                entry.name = topic.name;
                if (const auto found = counts.find(topic.id); found != counts.end()) {
                    // Only the DeckCounts base of the entry is overwritten. A topic missing from
                    // the counts keeps the default figures.
                    static_cast<DeckCounts&>(entry) = found->second;
                }
                // A deck's totals are the sums over its topics. For example, topics with new_ 3
                // and 2 give the deck new_ 5.
                deck.new_ += entry.new_;
                deck.learn += entry.learn;
                deck.due += entry.due;
                deck.topics.push_back(std::move(entry));
            }
            decks.push_back(std::move(deck));
        }
        return decks;
    });
}

void GUIDatabase::record_recall_attempt(std::int64_t card_id, int quality) {
    write(DataChanges(DataChange::Cards) | DataChange::Progress, [&](Database& db) {
        const std::optional<Card> card = db.get_card(card_id);
        // A missing card ends the unit without grading and without advancing any mission. write
        // still tells Cards and Progress, because the unit returned normally.
        if (!card) return;
        // The stored interval and repetitions are narrowed to int for sm2_algorithm.
        const SM2Result result =
            sm2_algorithm(quality, card->easiness_factor, static_cast<int>(card->interval_days),
                          static_cast<int>(card->repetitions));
        db.update_card_sm2(card_id, result.easiness_factor, result.interval_days,
                           result.repetitions, result.next_review);
        // The grade and the "review_cards" mission advance run in the same unit, one after the
        // other.
        db.update_habit_progress("review_cards", 1);
    });
}

std::vector<Card> GUIDatabase::get_study_texts(const std::optional<std::string>& subject_name) {
    return run([&](Database& db) {
        const CardSelection selection = resolve_card_selection(db, subject_name, std::nullopt);
        // Only the subject filter is used, together with the fixed type "study_text".
        return db.list_cards(std::nullopt, selection.subject_id, std::string("study_text"));
    });
}

std::vector<Card> GUIDatabase::get_mcq_cards(const std::optional<std::string>& subject_name,
                                             const std::optional<std::string>& topic_name,
                                             int limit) {
    return run([&](Database& db) {
        const CardSelection selection = resolve_card_selection(db, subject_name, topic_name);
        std::vector<Card> cards =
            db.list_cards(selection.topic_id, selection.subject_id, std::string("mcq"));
        // Negative limits clamp to zero, which gives an empty list. With limit 10, 25 matching
        // cards keep their first 10 in list order, and 4 cards stay 4.
        cards.resize(std::min(cards.size(), static_cast<std::size_t>(std::max(limit, 0))));
        return cards;
    });
}

std::int64_t GUIDatabase::increment_card_study_count(std::int64_t card_id) {
    // Only Cards is told, with the new count passed back to the caller.
    return write(DataChange::Cards,
                 [&](Database& db) { return db.increment_card_study_count(card_id); });
}

std::vector<RecallHistoryEntry> GUIDatabase::get_recall_history(std::int64_t card_id) {
    return run([&](Database& db) { return db.get_recall_history(card_id); });
}

}  // namespace kestrova
