// Subjects, topics and cards.
#include <algorithm>

#include <sqlite3.h>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/database/value_forms.h"

namespace kestrova {
namespace {

using sql::Row;
using sql::Statement;
using sql::Transaction;

constexpr const char* SUBJECT_SELECT = "SELECT id, name, color, priority FROM subjects";

Subject read_subject(Row row) {
    Subject subject;
    subject.id = row.int64();
    subject.name = row.text();
    subject.color = row.opt_text();
    subject.priority = row.int64();
    return subject;
}

constexpr const char* TOPIC_SELECT =
    "SELECT t.id, t.subject_id, t.name, s.name FROM topics t "
    "JOIN subjects s ON s.id = t.subject_id";

Topic read_topic(Row row) {
    Topic topic;
    topic.id = row.int64();
    topic.subject_id = row.int64();
    topic.name = row.text();
    topic.subject_name = row.text();
    return topic;
}

// The stored columns of a card, in the order read_card_columns reads them.
#define KESTROVA_CARD_COLUMNS                                                           \
    "c.id, c.topic_id, c.title, c.content, c.card_type, c.key_points, "                 \
    "c.easiness_factor, c.interval_days, c.repetitions, c.next_review, c.last_review, " \
    "c.created_at, c.content_hash, c.study_count"

constexpr const char* CARD_SELECT =
    "SELECT " KESTROVA_CARD_COLUMNS
    ", t.name, s.name, s.id FROM cards c "
    "JOIN topics t ON t.id = c.topic_id JOIN subjects s ON s.id = t.subject_id";

template <class Record>
void read_card_columns(Row& row, Record& card, std::optional<std::string>& key_points) {
    card.id = row.int64();
    card.topic_id = row.int64();
    card.title = row.text();
    card.content = row.text();
    card.card_type = row.text();
    key_points = row.opt_text();
    card.easiness_factor = row.real();
    card.interval_days = row.int64();
    card.repetitions = row.int64();
    card.next_review = row.opt_text();
    card.last_review = row.opt_text();
    card.created_at = row.text();
    card.content_hash = row.opt_text();
    card.study_count = row.int64();
}

Card read_card(Row row) {
    Card card;
    std::optional<std::string> key_points;
    read_card_columns(row, card, key_points);
    card.key_points = db_values::decode_json_list(key_points);
    card.topic_name = row.text();
    card.subject_name = row.text();
    card.subject_id = row.int64();
    return card;
}

bool given(std::optional<std::int64_t> id) { return id && *id != 0; }

// Card lists come in review order: never scheduled first, then by review date, then
// by creation. Ordering in memory is cheaper than reading a large library in index
// order, which costs a separate table lookup per card. Small keys are sorted, and
// the cards are then moved into place once each.
std::vector<Card> in_review_order(std::vector<Card> cards) {
    struct Key {
        const Card* card;
        size_t position;
    };
    std::vector<Key> keys;
    keys.reserve(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) keys.push_back({&cards[i], i});
    std::sort(keys.begin(), keys.end(), [](const Key& left, const Key& right) {
        const Card& a = *left.card;
        const Card& b = *right.card;
        if (a.next_review != b.next_review) return a.next_review < b.next_review;
        if (int order = a.created_at.compare(b.created_at); order != 0) return order < 0;
        return a.id < b.id;
    });

    // Slot i receives the card at keys[i].position: follow each cycle of that
    // permutation, moving every card once.
    std::vector<bool> placed(cards.size(), false);
    for (size_t start = 0; start < cards.size(); ++start) {
        if (placed[start]) continue;
        Card first = std::move(cards[start]);
        size_t slot = start;
        while (true) {
            placed[slot] = true;
            const size_t source = keys[slot].position;
            if (source == start) {
                cards[slot] = std::move(first);
                break;
            }
            cards[slot] = std::move(cards[source]);
            slot = source;
        }
    }
    return cards;
}

}  // namespace

// Subjects ---------------------------------------------------------------------

std::int64_t Database::create_subject(const std::string& name,
                                      const std::optional<std::string>& color,
                                      std::int64_t priority) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "INSERT INTO subjects (name, color, priority) VALUES (?, ?, ?)")
        .bind(name, color, priority)
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

std::optional<Subject> Database::get_subject(std::int64_t subject_id) {
    Statement statement(connection(), std::string(SUBJECT_SELECT) + " WHERE id = ?");
    statement.bind(subject_id);
    if (!statement.step()) return std::nullopt;
    return read_subject(Row(statement));
}

std::optional<Subject> Database::get_subject_by_name(const std::string& name) {
    Statement statement(connection(),
                        std::string(SUBJECT_SELECT) + " WHERE name = ? ORDER BY id LIMIT 1");
    statement.bind(name);
    if (!statement.step()) return std::nullopt;
    return read_subject(Row(statement));
}

std::vector<Subject> Database::list_subjects() {
    Statement statement(connection(),
                        std::string(SUBJECT_SELECT) + " ORDER BY priority DESC, name ASC, id ASC");
    std::vector<Subject> subjects;
    while (statement.step()) subjects.push_back(read_subject(Row(statement)));
    return subjects;
}

bool Database::update_subject(std::int64_t subject_id, const std::string& name,
                              const std::optional<std::string>& color) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "UPDATE subjects SET name = ?, color = ? WHERE id = ?")
        .bind(name, color, subject_id)
        .run();
    transaction.commit();
    return true;
}

bool Database::delete_subject(std::int64_t subject_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "DELETE FROM subjects WHERE id = ?").bind(subject_id).run();
    const bool deleted = sql::changes(db) > 0;
    transaction.commit();
    return deleted;
}

// Topics -----------------------------------------------------------------------

std::int64_t Database::create_topic(std::int64_t subject_id, const std::string& name) {
    sqlite3* db = connection();
    Transaction transaction(db);
    if (auto existing = sql::query_int(
            db, "SELECT id FROM topics WHERE subject_id = ? AND name = ?", subject_id, name)) {
        transaction.commit();
        return *existing;
    }
    Statement(db, "INSERT INTO topics (subject_id, name) VALUES (?, ?)")
        .bind(subject_id, name)
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

std::optional<Topic> Database::get_topic(std::int64_t topic_id) {
    Statement statement(connection(), std::string(TOPIC_SELECT) + " WHERE t.id = ?");
    statement.bind(topic_id);
    if (!statement.step()) return std::nullopt;
    return read_topic(Row(statement));
}

std::optional<Topic> Database::get_topic_by_name(std::int64_t subject_id, const std::string& name) {
    Statement statement(connection(),
                        std::string(TOPIC_SELECT) + " WHERE t.subject_id = ? AND t.name = ?");
    statement.bind(subject_id, name);
    if (!statement.step()) return std::nullopt;
    return read_topic(Row(statement));
}

std::vector<Topic> Database::list_topics(std::optional<std::int64_t> subject_id) {
    std::vector<Topic> topics;
    if (subject_id) {
        Statement statement(connection(),
                            std::string(TOPIC_SELECT) + " WHERE t.subject_id = ? ORDER BY t.name");
        statement.bind(*subject_id);
        while (statement.step()) topics.push_back(read_topic(Row(statement)));
    } else {
        Statement statement(connection(),
                            std::string(TOPIC_SELECT) + " ORDER BY s.name, t.name, t.id");
        while (statement.step()) topics.push_back(read_topic(Row(statement)));
    }
    return topics;
}

bool Database::delete_topic(std::int64_t topic_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "DELETE FROM topics WHERE id = ?").bind(topic_id).run();
    const bool deleted = sql::changes(db) > 0;
    transaction.commit();
    return deleted;
}

// Cards ------------------------------------------------------------------------

std::int64_t Database::create_card(std::int64_t topic_id, const std::string& title,
                                   const std::string& content, const std::string& card_type,
                                   const std::optional<std::vector<std::string>>& key_points) {
    std::optional<std::string> stored_points;
    if (key_points && !key_points->empty()) stored_points = db_values::json_list(*key_points);
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db,
              "INSERT INTO cards (topic_id, title, content, card_type, key_points, next_review, "
              "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(topic_id, title, content, card_type, stored_points, clock::today(),
              db_values::utc_timestamp())
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

std::optional<Card> Database::get_card(std::int64_t card_id) {
    Statement statement(connection(), std::string(CARD_SELECT) + " WHERE c.id = ?");
    statement.bind(card_id);
    if (!statement.step()) return std::nullopt;
    return read_card(Row(statement));
}

std::vector<Card> Database::list_cards(std::optional<std::int64_t> topic_id,
                                       std::optional<std::int64_t> subject_id,
                                       const std::optional<std::string>& card_type, bool due_only) {
    // Each given filter adds a fixed clause whose value is bound below.
    const bool by_topic = given(topic_id);
    const bool by_subject = !by_topic && given(subject_id);
    std::string query = std::string(CARD_SELECT) + " WHERE 1";
    if (by_topic) query += " AND c.topic_id = ?";
    if (by_subject) query += " AND t.subject_id = ?";
    if (card_type) query += " AND c.card_type = ?";
    if (due_only) query += " AND (c.next_review IS NULL OR c.next_review <= ?)";

    Statement statement(connection(), query);
    int index = 0;
    if (by_topic) statement.bind_at(++index, *topic_id);
    if (by_subject) statement.bind_at(++index, *subject_id);
    if (card_type) statement.bind_at(++index, *card_type);
    if (due_only) statement.bind_at(++index, clock::today());
    std::vector<Card> cards;
    while (statement.step()) cards.push_back(read_card(Row(statement)));
    return in_review_order(std::move(cards));
}

void Database::update_card_key_points(std::int64_t card_id,
                                      const std::vector<std::string>& key_points) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "UPDATE cards SET key_points = ? WHERE id = ?")
        .bind(db_values::json_list(key_points), card_id)
        .run();
    transaction.commit();
}

void Database::update_card_sm2(std::int64_t card_id, double easiness_factor,
                               std::int64_t interval_days, std::int64_t repetitions,
                               const std::string& next_review) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db,
              "UPDATE cards SET easiness_factor = ?, interval_days = ?, repetitions = ?, "
              "next_review = ?, last_review = ? WHERE id = ?")
        .bind(easiness_factor, interval_days, repetitions, next_review, clock::local_timestamp(),
              card_id)
        .run();
    transaction.commit();
}

bool Database::delete_card(std::int64_t card_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "DELETE FROM cards WHERE id = ?").bind(card_id).run();
    const bool deleted = sql::changes(db) > 0;
    transaction.commit();
    return deleted;
}

std::optional<CardRow> Database::get_card_by_hash(const std::string& content_hash) {
    Statement statement(connection(),
                        "SELECT " KESTROVA_CARD_COLUMNS
                        " FROM cards c WHERE c.content_hash = ? ORDER BY c.id LIMIT 1");
    statement.bind(content_hash);
    if (!statement.step()) return std::nullopt;
    Row row(statement);
    CardRow card;
    read_card_columns(row, card, card.key_points);
    return card;
}

void Database::update_card_hash(std::int64_t card_id, const std::string& content_hash) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "UPDATE cards SET content_hash = ? WHERE id = ?")
        .bind(content_hash, card_id)
        .run();
    transaction.commit();
}

std::int64_t Database::increment_card_study_count(std::int64_t card_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "UPDATE cards SET study_count = study_count + 1 WHERE id = ?")
        .bind(card_id)
        .run();
    const std::int64_t count =
        sql::query_int(db, "SELECT study_count FROM cards WHERE id = ?", card_id).value_or(0);
    transaction.commit();
    return count;
}

}  // namespace kestrova
