// Subjects, topics and cards.
#include <string_view>
#include <unordered_map>

#include <sqlite3.h>

#include "core/database/database.h"
#include "core/database/review_order.h"
#include "core/database/statement.h"
#include "core/database/value_forms.h"
#include "core/database/word_count.h"

namespace kestrova {
namespace {

using sql::Row;
using sql::Statement;
using sql::Transaction;

// read_subject depends on this column order.
constexpr const char* SUBJECT_SELECT = "SELECT id, name, color, priority FROM subjects";

Subject read_subject(Row row) {
    Subject subject;
    subject.id = row.int64();
    subject.name = row.text();
    subject.color = row.opt_text();
    subject.priority = row.int64();
    return subject;
}

// Because this is an inner JOIN, a topic whose subject row is missing never appears in any query
// built on this SELECT, including the owner lookup in list_cards.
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

// Adds the topic name, subject name and subject id after the fourteen stored card columns;
// read_card reads them after read_stored_card.
constexpr const char* CARD_SELECT =
    "SELECT " KESTROVA_CARD_COLUMNS
    ", t.name, s.name, s.id FROM cards c "
    "JOIN topics t ON t.id = c.topic_id JOIN subjects s ON s.id = t.subject_id";

// Reads the stored columns of a card; the stored key-point text goes to `key_points`,
// which is called while the row is current.
template <class Record, class KeyPointsReader>
void read_card_columns(Row& row, Record& card, KeyPointsReader&& key_points) {
    // Each Row accessor takes the next column, so these reads must follow the order of
    // KESTROVA_CARD_COLUMNS exactly.
    card.id = row.int64();
    card.topic_id = row.int64();
    card.title = row.text();
    card.content = row.text();
    card.card_type = row.text();
    // The key-point view refers to the current row's data, so the reader has to decode or copy it
    // before the statement steps again.
    key_points(row.opt_view());
    card.easiness_factor = row.real();
    card.interval_days = row.int64();
    card.repetitions = row.int64();
    card.next_review = row.opt_text();
    card.last_review = row.opt_text();
    card.created_at = row.text();
    card.content_hash = row.opt_text();
    card.study_count = row.int64();
}

void read_stored_card(Row& row, Card& card) {
    read_card_columns(row, card, [&card](std::optional<std::string_view> stored) {
        // The stored JSON text is decoded into the card's list of key points.
        card.key_points = db_values::decode_json_list(stored);
    });
}

// read_stored_card takes the Row by reference, so the three reads below continue after the
// fourteen stored columns.
Card read_card(Row row) {
    Card card;
    read_stored_card(row, card);
    card.topic_name = row.text();
    card.subject_name = row.text();
    card.subject_id = row.int64();
    return card;
}

// An id of 0 counts as no id, so list_cards given 0 applies no filter rather than returning
// nothing.
bool given(std::optional<std::int64_t> id) { return id && *id != 0; }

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
    // Returns true whether or not a subject with that id exists.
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
    // Works as get-or-create: a topic with the same subject and name returns its id, and nothing
    // is inserted.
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
    // Topics of one subject are ordered by name only; the full list is ordered by subject name,
    // then topic name, then id.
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
    // An absent or empty key-point list is stored as NULL rather than as an empty JSON list.
    if (key_points && !key_points->empty()) stored_points = db_values::json_list(*key_points);
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db,
              "INSERT INTO cards (topic_id, title, content, card_type, key_points, next_review, "
              "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
        // A PDF card's content is its whole file: bound without a copy of its own.
        .bind(topic_id, title, sql::BorrowedText{content}, card_type, stored_points, clock::today(),
              db_values::utc_timestamp())
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    // Only study_text cards get a word count, computed in the same transaction so the card and its
    // count are stored together.
    if (card_type == "study_text") {
        Statement(db, "INSERT OR REPLACE INTO card_word_counts (card_id, words) VALUES (?, ?)")
            .bind(id, count_text_words(content))
            .run();
    }
    transaction.commit();
    return id;
}

void Database::set_page_count(std::int64_t card_id, std::int64_t pages) {
    // INSERT ... SELECT writes a row only when the card exists and is a PDF; otherwise nothing is
    // written and no error is raised.
    Statement(connection(),
              "INSERT OR REPLACE INTO card_page_counts (card_id, pages) SELECT id, ? FROM cards "
              "WHERE id = ? AND card_type = 'pdf'")
        .bind(pages, card_id)
        .run();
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
    // Each given filter adds a fixed clause whose value is bound in the same order.
    const bool by_topic = given(topic_id);
    // A topic filter takes precedence: when both ids are given, the subject id is ignored.
    const bool by_subject = !by_topic && given(subject_id);
    // Binds the owner id at position 1 and returns the last position used, so later binds start at
    // the next one. For example, with a topic filter, card_type goes to 2 and today to 3; with no
    // owner filter, card_type goes to 1.
    const auto bind_owner_filter = [&](Statement& statement) -> int {
        if (by_topic) statement.bind_at(1, *topic_id);
        if (by_subject) statement.bind_at(1, *subject_id);
        return by_topic || by_subject ? 1 : 0;
    };
    sqlite3* db = connection();
    // Used only for reads; it is committed once the last row has been read.
    Transaction snapshot(db);  // all reads below see the same data

    // Topics and subjects are few: their names are read once and joined in memory,
    // which is much cheaper than two lookups per card.
    Statement owner_statement(db,
                              std::string(TOPIC_SELECT) + (by_topic     ? " WHERE t.id = ?"
                                                           : by_subject ? " WHERE t.subject_id = ?"
                                                                        : ""));
    // The owner query takes the same single placeholder as the card queries.
    bind_owner_filter(owner_statement);
    std::unordered_map<std::int64_t, Topic> owners;
    while (owner_statement.step()) {
        Topic topic = read_topic(Row(owner_statement));
        owners.emplace(topic.id, std::move(topic));
    }

    // A card's type sits behind its content in the row, so testing the type there
    // would read every PDF card whole; the listing index holds it.
    std::string from =
        card_type ? " FROM cards c INDEXED BY idx_cards_listing WHERE 1" : " FROM cards c WHERE 1";
    if (by_topic) from += " AND c.topic_id = ?";
    // Subject filtering goes through the topic ids, because cards hold only their topic.
    if (by_subject) from += " AND c.topic_id IN (SELECT id FROM topics WHERE subject_id = ?)";
    // The topic index alone answers this count, an upper bound of the list's length
    // that lets the list grow without moving the cards already read.
    Statement count(db, "SELECT count(*)" + from);
    // The count applies only the owner filter, not card_type or due_only, so it is at least the
    // number of cards listed. For example, 40 cards in a topic with 12 due reserves room for 40.
    bind_owner_filter(count);
    // count(*) always returns exactly one row, so the step needs no check.
    count.step();
    const auto most = static_cast<size_t>(Row(count).int64());

    std::string query = "SELECT " KESTROVA_CARD_COLUMNS + from;
    if (card_type) query += " AND c.card_type = ?";
    if (due_only) query += " AND (c.next_review IS NULL OR c.next_review <= ?)";
    Statement statement(db, query);
    int index = bind_owner_filter(statement);
    if (card_type) statement.bind_at(++index, *card_type);
    if (due_only) statement.bind_at(++index, clock::today());

    std::vector<Card> cards;
    cards.reserve(most);
    ReviewOrder order;
    order.reserve(most);
    while (statement.step()) {
        // A card whose topic or subject is missing is not listed.
        const auto owner = owners.find(sqlite3_column_int64(statement.handle(), 1));
        if (owner == owners.end()) continue;
        Row row(statement);
        Card& card = cards.emplace_back();
        read_stored_card(row, card);
        card.topic_name = owner->second.name;
        card.subject_name = owner->second.subject_name;
        card.subject_id = owner->second.subject_id;
        // Every listed card is handed to ReviewOrder, and arrange then takes the whole vector to
        // produce the returned list.
        order.add(card);
    }
    snapshot.commit();
    return order.arrange(std::move(cards));
}

void Database::update_card_key_points(std::int64_t card_id,
                                      const std::vector<std::string>& key_points) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // The whole list is replaced; unlike create_card, an empty list is still passed to json_list
    // rather than stored as NULL.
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
    // next_review is stored as the text given, and last_review is set to the local time now.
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

// Returns the row with the lowest id among cards sharing the hash, and keeps key_points as the raw
// stored text without decoding it.
std::optional<CardRow> Database::get_card_by_hash(const std::string& content_hash) {
    Statement statement(connection(),
                        "SELECT " KESTROVA_CARD_COLUMNS
                        " FROM cards c WHERE c.content_hash = ? ORDER BY c.id LIMIT 1");
    statement.bind(content_hash);
    if (!statement.step()) return std::nullopt;
    Row row(statement);
    CardRow card;
    read_card_columns(row, card, [&card](std::optional<std::string_view> stored) {
        // A NULL column leaves key_points at its default value.
        if (stored) card.key_points = std::string(*stored);
    });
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
    // The value is read back inside the same transaction, so it includes this increment; an
    // unknown id finds no row and gives 0.
    const std::int64_t count =
        sql::query_int(db, "SELECT study_count FROM cards WHERE id = ?", card_id).value_or(0);
    transaction.commit();
    return count;
}

}  // namespace kestrova
