#include "core/database/migrations.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/database/word_count.h"

namespace kestrova {
namespace {

// Column names in lower case: SQLite compares identifiers without regard to case.
std::set<std::string> columns_of(sqlite3* db, const std::string& table) {
    // Table names here are fixed identifiers of this file, never outside input.
    sql::Statement statement(db, "PRAGMA table_info(" + table + ")");
    std::set<std::string> columns;
    while (statement.step()) {
        sql::Row row(statement);
        row.skip();  // cid
        std::string name = row.text();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        columns.insert(std::move(name));
    }
    return columns;
}

void add_column_if_missing(sqlite3* db, const std::string& table, const std::string& column,
                           const std::string& definition) {
    if (!columns_of(db, table).count(column)) {
        sql::exec(db, "ALTER TABLE " + table + " ADD COLUMN " + column + " " + definition);
    }
}

void migrate_to_1(sqlite3* db) {
    const auto streak_columns = columns_of(db, "streaks");
    if (streak_columns.count("total_points") && !streak_columns.count("total_xp")) {
        sql::exec(db, "ALTER TABLE streaks RENAME COLUMN total_points TO total_xp");
    }
    add_column_if_missing(db, "streaks", "daily_xp", "INTEGER DEFAULT 0");
    add_column_if_missing(db, "streaks", "daily_xp_goal", "INTEGER DEFAULT 100");

    // Missions once stored emoji as icons; the icon font addresses them by name.
    const std::pair<const char*, const char*> icons[] = {
        {"\U0001F6E1\uFE0F", "shield"},
        {"\U0001F9E0", "psychology"},
        {"\u26A1", "bolt"},
    };
    for (const auto& [emoji, name] : icons) {
        sql::Statement(db, "UPDATE habits SET icon = ? WHERE icon = ?").bind(name, emoji).run();
    }
}

void migrate_to_2(sqlite3* db) {
    // The three session totals arrived together; the first one stands for all.
    if (!columns_of(db, "sessions").count("total_distractions")) {
        sql::exec(db,
                  "ALTER TABLE sessions ADD COLUMN total_distractions INTEGER DEFAULT 0;"
                  "ALTER TABLE sessions ADD COLUMN avg_focus_score REAL DEFAULT 0;"
                  "ALTER TABLE sessions ADD COLUMN total_active_seconds INTEGER DEFAULT 0;");
    }
    add_column_if_missing(db, "cards", "content_hash", "TEXT");
    add_column_if_missing(db, "cards", "study_count", "INTEGER DEFAULT 0");
}

void migrate_to_3(sqlite3* db) {
    sql::exec(db,
              "CREATE TABLE IF NOT EXISTS mcq_history ("
              " id INTEGER PRIMARY KEY AUTOINCREMENT,"
              " title TEXT,"
              " total_questions INTEGER,"
              " correct_answers INTEGER,"
              " incorrect_answers INTEGER,"
              " created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)");
}

void migrate_to_4(sqlite3* db) {
    add_column_if_missing(db, "mcq_history", "questions_json", "TEXT");
}

// Study texts' word counts, kept beside the cards so that listing a library never
// reads the texts themselves. A card's count is written with the card; counts
// missing for cards stored some other way (an older file, another program) are
// filled here, and a listing computes any still missing. A changed or deleted text
// takes its count with it.
void ensure_word_counts(sqlite3* db) {
    sql::exec(db,
              "CREATE TABLE IF NOT EXISTS card_word_counts ("
              " card_id INTEGER PRIMARY KEY, words INTEGER NOT NULL);"
              "CREATE TRIGGER IF NOT EXISTS card_word_counts_on_delete AFTER DELETE ON cards "
              "BEGIN DELETE FROM card_word_counts WHERE card_id = old.id; END;"
              "CREATE TRIGGER IF NOT EXISTS card_word_counts_on_update "
              "AFTER UPDATE OF content, card_type ON cards "
              "BEGIN DELETE FROM card_word_counts WHERE card_id = old.id; END;");
    // The cards without a count are found in the listing index: a scan of the cards
    // themselves would read every PDF card's whole file at every start.
    sql::exec(db, std::string("INSERT INTO card_word_counts (card_id, words) SELECT c.id, ") +
                      WORD_COUNT_FUNCTION +
                      "(c.content) FROM cards c WHERE c.id IN (SELECT l.id FROM cards l "
                      "INDEXED BY idx_cards_listing WHERE l.card_type = 'study_text' AND "
                      "NOT EXISTS (SELECT 1 FROM card_word_counts w WHERE w.card_id = l.id))");
}

// PDFs' page counts, kept beside the cards once known (at import, or when a listing
// first counted them), so that a library list never opens the files. A changed or
// deleted document takes its count with it.
void ensure_page_counts(sqlite3* db) {
    sql::exec(db,
              "CREATE TABLE IF NOT EXISTS card_page_counts ("
              " card_id INTEGER PRIMARY KEY, pages INTEGER NOT NULL);"
              "CREATE TRIGGER IF NOT EXISTS card_page_counts_on_delete AFTER DELETE ON cards "
              "BEGIN DELETE FROM card_page_counts WHERE card_id = old.id; END;"
              "CREATE TRIGGER IF NOT EXISTS card_page_counts_on_update "
              "AFTER UPDATE OF content, card_type ON cards "
              "BEGIN DELETE FROM card_page_counts WHERE card_id = old.id; END;");
}

// Indexes over columns that a later version added cannot be in the schema script,
// which also runs on old files before their migrations. They are made here instead,
// after the migrations on every connect, so new and migrated files alike have them.
void ensure_late_indexes(sqlite3* db) {
    // Document lists and counts read a card's listed columns from this index alone:
    // reading the ones stored after `content` from the row would walk a PDF card's
    // whole file. Lists that show when a document is due also read its schedule, so
    // an index made before the schedule was listed is made again. Its first columns
    // stay what they were: a program that knows only those still finds them here,
    // and leaves the wider index as it is (it creates it only when missing).
    bool narrow = false;
    {
        sql::Statement listing(db,
                               "SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                               "name = 'idx_cards_listing'");
        narrow =
            listing.step() && sql::Row(listing).text().find("last_review") == std::string::npos;
    }
    if (narrow) sql::exec(db, "DROP INDEX idx_cards_listing");
    sql::exec(db,
              "CREATE INDEX IF NOT EXISTS idx_cards_listing ON cards "
              "(topic_id, card_type, next_review, created_at, study_count, title, "
              "easiness_factor, repetitions, interval_days, last_review)");
    // The review counts read the scheduling fields from this index alone: they sit
    // behind a card's content in its row, so without it a count would read every
    // PDF card's whole file.
    sql::exec(db,
              "CREATE INDEX IF NOT EXISTS idx_cards_review_state "
              "ON cards (topic_id, repetitions, interval_days, next_review)");
    ensure_word_counts(db);
    ensure_page_counts(db);
}

}  // namespace

void run_migrations(sqlite3* db) {
    sql::Transaction transaction(db);
    int version = static_cast<int>(
        sql::query_int(db, "SELECT version FROM schema_version LIMIT 1").value_or(0));
    if (version < 1) {
        migrate_to_1(db);
        version = 1;
    }
    if (version < 2) {
        migrate_to_2(db);
        version = 2;
    }
    if (version < 3) {
        migrate_to_3(db);
        version = 3;
    }
    if (version < 4) {
        migrate_to_4(db);
        version = 4;
    }
    ensure_late_indexes(db);
    // Rewritten only when it changed, so that an ordinary start writes nothing.
    if (sql::query_int(db, "SELECT COUNT(*) FROM schema_version").value_or(0) != 1 ||
        sql::query_int(db, "SELECT version FROM schema_version LIMIT 1").value_or(0) != version) {
        sql::exec(db, "DELETE FROM schema_version");
        sql::Statement(db, "INSERT INTO schema_version (version) VALUES (?)").bind(version).run();
    }
    transaction.commit();
}

}  // namespace kestrova
