// Lists and counts of documents for screens that show cards without their contents.
// A PDF card carries its whole file, and every column stored after `content` sits
// behind it in the row: these reads take what they need from the listing index
// (see migrations.cpp) and the stored word counts, and touch a card's row only for
// a study text whose count is missing.
#include <sqlite3.h>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/database/word_count.h"

namespace kestrova {

using sql::Row;
using sql::Statement;

std::vector<CardListing> Database::list_documents(std::optional<std::int64_t> subject_id,
                                                  const std::vector<std::string>& card_types) {
    std::vector<CardListing> listings;
    if (card_types.empty()) return listings;
    const bool by_subject = subject_id && *subject_id != 0;

    std::string types = "?";
    for (std::size_t i = 1; i < card_types.size(); ++i) types += ", ?";
    // The order is list_cards' (review date, creation time, id), compared as the texts
    // it compares whatever type a row stored. Ordering by expressions also keeps the
    // planner off the review-date index, which would visit every card's row.
    std::string query =
        std::string("SELECT c.id, c.topic_id, c.title, c.card_type, c.study_count, ") +
        "CASE WHEN c.card_type = 'study_text' THEN COALESCE(w.words, " + WORD_COUNT_FUNCTION +
        "(c.content)) ELSE 0 END, c.easiness_factor, c.repetitions, c.next_review, "
        "c.last_review, t.name, s.name, s.id, p.pages FROM cards c "
        "JOIN topics t ON t.id = c.topic_id JOIN subjects s ON s.id = t.subject_id "
        "LEFT JOIN card_word_counts w ON w.card_id = c.id "
        "LEFT JOIN card_page_counts p ON p.card_id = c.id "
        "WHERE c.card_type IN (" +
        types + ")";
    if (by_subject) query += " AND t.subject_id = ?";
    query += " ORDER BY CAST(c.next_review AS TEXT), CAST(c.created_at AS TEXT), c.id";

    Statement statement(connection(), query);
    int index = 0;
    for (const std::string& type : card_types) statement.bind_at(++index, type);
    if (by_subject) statement.bind_at(++index, *subject_id);
    while (statement.step()) {
        Row row(statement);
        CardListing& listing = listings.emplace_back();
        listing.id = row.int64();
        listing.topic_id = row.int64();
        listing.title = row.text();
        listing.card_type = row.text();
        listing.study_count = row.int64();
        listing.word_count = row.int64();
        listing.easiness_factor = row.real();
        listing.repetitions = row.int64();
        listing.next_review = row.opt_text();
        listing.last_review = row.opt_text();
        listing.topic_name = row.text();
        listing.subject_name = row.text();
        listing.subject_id = row.int64();
        listing.page_count = row.opt_int64();
    }
    return listings;
}

std::map<std::int64_t, DocumentCounts> Database::count_documents_by_subject() {
    Statement statement(connection(),
                        "SELECT t.subject_id, SUM(c.card_type = 'study_text'), "
                        "SUM(c.card_type = 'pdf'), SUM(c.card_type = 'mcq') FROM cards c "
                        "JOIN topics t ON t.id = c.topic_id JOIN subjects s ON s.id = t.subject_id "
                        "GROUP BY t.subject_id");
    std::map<std::int64_t, DocumentCounts> counts;
    while (statement.step()) {
        Row row(statement);
        const std::int64_t subject_id = row.int64();
        DocumentCounts& entry = counts[subject_id];
        entry.study_text = row.int64();
        entry.pdf = row.int64();
        entry.mcq = row.int64();
    }
    return counts;
}

}  // namespace kestrova
