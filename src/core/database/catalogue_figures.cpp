#include "core/database/catalogue_figures.h"

#include "core/clock.h"
#include "core/database/database.h"
#include "core/database/statement.h"

namespace kestrova::figures {

using sql::Row;
using sql::Statement;

std::map<std::int64_t, CatalogueCounts> subject_counts(Database& db) {
    Statement statement(db.connection(),
                        "SELECT t.subject_id, COUNT(*), COALESCE(SUM(c.cards), 0) FROM topics t "
                        "LEFT JOIN (SELECT topic_id, COUNT(*) AS cards FROM cards "
                        "GROUP BY topic_id) c ON c.topic_id = t.id GROUP BY t.subject_id");
    std::map<std::int64_t, CatalogueCounts> counts;
    while (statement.step()) {
        Row row(statement);
        const std::int64_t subject_id = row.int64();
        CatalogueCounts& entry = counts[subject_id];
        entry.topics = row.int64();
        entry.cards = row.int64();
    }
    return counts;
}

std::map<std::int64_t, std::int64_t> topic_card_counts(Database& db, std::int64_t subject_id) {
    Statement statement(db.connection(),
                        "SELECT c.topic_id, COUNT(*) FROM cards c "
                        "JOIN topics t ON t.id = c.topic_id WHERE t.subject_id = ? "
                        "GROUP BY c.topic_id");
    statement.bind(subject_id);
    std::map<std::int64_t, std::int64_t> counts;
    while (statement.step()) {
        Row row(statement);
        const std::int64_t topic_id = row.int64();
        counts[topic_id] = row.int64();
    }
    return counts;
}

std::int64_t due_card_count(Database& db, std::optional<std::int64_t> subject_id) {
    // The same cards a due-only card list would return: only cards whose topic and
    // subject exist. The review index answers it; the "+" keeps the planner off
    // the date index, which would visit every due card's row.
    std::string query =
        "SELECT COUNT(*) FROM cards c JOIN topics t ON t.id = c.topic_id "
        "JOIN subjects s ON s.id = t.subject_id "
        "WHERE (+c.next_review IS NULL OR +c.next_review <= ?)";
    if (subject_id) query += " AND t.subject_id = ?";
    Statement statement(db.connection(), query);
    statement.bind_at(1, clock::today());
    if (subject_id) statement.bind_at(2, *subject_id);
    statement.step();
    return Row(statement).int64();
}

std::int64_t due_document_count(Database& db) {
    // A card's type sits behind its content in the row; the listing index holds it.
    Statement statement(db.connection(),
                        "SELECT COUNT(*) FROM cards c INDEXED BY idx_cards_listing "
                        "JOIN topics t ON t.id = c.topic_id JOIN subjects s ON s.id = t.subject_id "
                        "WHERE c.card_type IN ('study_text', 'pdf') "
                        "AND (c.next_review IS NULL OR c.next_review <= ?)");
    statement.bind(clock::today());
    statement.step();
    return Row(statement).int64();
}

std::map<std::int64_t, DeckCounts> deck_counts_by_topic(Database& db) {
    // New: never repeated. Scheduled up to today: learn while the interval is at
    // most a day, due after that. Later cards count nowhere.
    Statement statement(db.connection(),
                        "SELECT topic_id, "
                        "SUM(repetitions = 0), "
                        "SUM(repetitions <> 0 AND next_review IS NOT NULL AND next_review <= ?1 "
                        "AND interval_days <= 1), "
                        "SUM(repetitions <> 0 AND next_review IS NOT NULL AND next_review <= ?1 "
                        "AND interval_days > 1) "
                        "FROM cards GROUP BY topic_id");
    statement.bind(clock::today());
    std::map<std::int64_t, DeckCounts> counts;
    while (statement.step()) {
        Row row(statement);
        const std::int64_t topic_id = row.int64();
        DeckCounts& entry = counts[topic_id];
        entry.new_ = row.int64();
        entry.learn = row.int64();
        entry.due = row.int64();
    }
    return counts;
}

}  // namespace kestrova::figures
