// Opening the store: the fresh schema, reconnecting, migrations of old files, the
// legacy takeover, and the failures of connecting and of a missing connection.
#include <QTest>

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "core/database/store_open_error.h"
#include "database/db_fixture.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::error_of;
using kestrova::test::TempDatabase;

namespace {

// The icon names a stored mission may use.
const std::set<std::string> ICON_NAMES = {
    "dashboard",   "library",    "school",        "quiz",           "psychology", "analytics",
    "settings",    "home",       "menu",          "search",         "add",        "close",
    "check",       "arrow_back", "arrow_forward", "refresh",        "delete",     "edit",
    "save",        "bolt",       "folder",        "file",           "play",       "pause",
    "stop",        "timer",      "visibility",    "visibility_off", "person",     "star",
    "favorite",    "warning",    "info",          "help",           "camera",     "chart",
    "trending_up", "book",       "shield",        "asset"};

std::set<std::string> columns(sqlite3* db, const std::string& table) {
    sql::Statement statement(db, "PRAGMA table_info(" + table + ")");
    std::set<std::string> names;
    while (statement.step()) {
        sql::Row row(statement);
        row.skip();
        names.insert(row.text());
    }
    return names;
}

// Everything that describes the file: its schema, its version rows, its missions.
std::string snapshot(TempDatabase& store) {
    // Schema entries are sorted by name so the text is stable between calls. Missions are included
    // so that a reconnect which re-seeded or re-mapped them would show up as a difference.
    std::ostringstream out;
    sql::Statement schema(store.raw(), "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    while (schema.step()) {
        sql::Row row(schema);
        // Since C++17 the operands of a chained << are evaluated left to right, so the three reads
        // take type, name and sql in that order.
        out << row.text() << ' ' << row.text() << ' ' << row.text() << '\n';
    }
    sql::Statement versions(store.raw(), "SELECT version FROM schema_version");
    while (versions.step()) out << "version " << sql::Row(versions).int64() << '\n';
    for (const Habit& habit : store->list_habits()) {
        out << habit.id << habit.name << habit.icon << habit.action_type << '\n';
    }
    return out.str();
}

// Writes a file in the shape of the first schema version: XP called total_points,
// missions with emoji icons, no session totals, no content hash, no MCQ history.
void write_version_zero_file(const std::filesystem::path& path) {
    // The file has no schema_version table at all. The migration test expects connect to bring it
    // to version 4 with a single version row.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    sql::exec(db, R"sql(
        CREATE TABLE subjects (id INTEGER PRIMARY KEY, name TEXT NOT NULL, color TEXT,
            priority INTEGER DEFAULT 0);
        CREATE TABLE topics (id INTEGER PRIMARY KEY,
            subject_id INTEGER REFERENCES subjects(id) ON DELETE CASCADE, name TEXT NOT NULL,
            UNIQUE (subject_id, name));
        CREATE TABLE cards (id INTEGER PRIMARY KEY,
            topic_id INTEGER REFERENCES topics(id) ON DELETE CASCADE, title TEXT, content TEXT,
            card_type TEXT DEFAULT 'concept', key_points TEXT, easiness_factor REAL DEFAULT 2.5,
            interval_days INTEGER DEFAULT 0, repetitions INTEGER DEFAULT 0, next_review DATE,
            last_review TIMESTAMP, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);
        CREATE TABLE sessions (id INTEGER PRIMARY KEY, subject_id INTEGER, topic_id INTEGER,
            session_type TEXT, started_at TIMESTAMP, planned_duration_minutes INTEGER,
            eye_tracking_enabled BOOLEAN DEFAULT FALSE, completed BOOLEAN DEFAULT FALSE,
            ended_at TIMESTAMP, actual_duration_seconds INTEGER, active_seconds INTEGER,
            idle_seconds INTEGER, focus_percentage REAL, distraction_count INTEGER DEFAULT 0,
            penalty_seconds INTEGER DEFAULT 0, output_submitted BOOLEAN DEFAULT FALSE,
            output_content TEXT);
        CREATE TABLE streaks (id INTEGER PRIMARY KEY, subject_id INTEGER,
            current_streak INTEGER DEFAULT 0, longest_streak INTEGER DEFAULT 0,
            last_study_date DATE, total_points INTEGER DEFAULT 0, level INTEGER DEFAULT 1);
        CREATE TABLE habits (id INTEGER PRIMARY KEY, name TEXT, description TEXT, icon TEXT,
            action_type TEXT, target_value INTEGER, current_value INTEGER DEFAULT 0,
            completed INTEGER DEFAULT 0, is_automated INTEGER, xp_reward INTEGER,
            last_reset DATE);
        INSERT INTO subjects (name, color) VALUES ('Biology', '#00ff00');
        INSERT INTO topics (subject_id, name) VALUES (1, 'Cells');
        INSERT INTO cards (topic_id, title, content, next_review)
            VALUES (1, 'Mitochondria', 'Powerhouse', '2024-01-01');
        INSERT INTO sessions (subject_id, session_type, started_at, planned_duration_minutes,
            completed, actual_duration_seconds)
            VALUES (1, 'study', '2024-01-01T10:00:00.000000', 30, 1, 1800);
        INSERT INTO streaks (current_streak, longest_streak, last_study_date, total_points)
            VALUES (4, 9, '2024-01-01', 1234);
    )sql");
    // Four missions with emoji icons. The migration test expects the first three to become icon
    // names and the fourth to stay exactly as stored.
    const std::pair<const char*, const char*> habits[] = {{"Guard", "\U0001F6E1\uFE0F"},
                                                          {"Brain", "\U0001F9E0"},
                                                          {"Zap", "\u26A1"},
                                                          {"Custom", "\U0001F4DA"}};
    // The icons are bound as parameters, so the multi-byte text goes in without any quoting in the
    // SQL.
    for (const auto& [name, icon] : habits) {
        sql::Statement(db,
                       "INSERT INTO habits (name, description, icon, action_type, target_value, "
                       "is_automated, xp_reward) VALUES (?, '', ?, 'manual', 1, 0, 0)")
            .bind(name, icon)
            .run();
    }
    sqlite3_close(db);
}

// Binary mode, so the bytes are written exactly; an existing file is replaced, and an empty string
// leaves an empty file.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file so that tests can check a file was left byte for byte unchanged.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

}  // namespace

// Each test makes its own temporary folder, so tests never share a store file.
class ConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fresh_folder_gets_every_table_at_version_four();
    void fresh_folder_gets_the_seeded_missions();
    void reconnecting_changes_nothing();
    void version_zero_file_is_migrated_keeping_its_values();
    void legacy_file_alone_is_taken_over();
    void legacy_file_is_left_alone_when_the_store_exists();
    void legacy_takeover_only_for_the_standard_name();
    void operations_need_a_connection();
    void close_is_safe_twice_and_scoped_use_closes();
    void unusable_file_is_refused_untouched_data();
    // Supplies the damaged-file kinds that unusable_file_is_refused_untouched runs once each.
    void unusable_file_is_refused_untouched();
    void missing_schema_script_creates_no_store();
    void folder_that_cannot_be_made_is_named();
    void read_only_store_is_refused();
    void connect_waits_for_another_program_holding_the_file();
    void read_then_write_waits_for_another_writer();
    void ordinary_connect_writes_nothing();
    void locked_database_reports_sqlite_error_and_keeps_nothing();
    void shared_instance_is_connected_once();
};

// The folders above the file do not exist yet, and connect must create them. Constructing a
// Database does not connect; only connect creates the file.
void ConnectionTest::fresh_folder_gets_every_table_at_version_four() {
    QTemporaryDir dir;
    const std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / "nested" / "deeper" / "kestrova.db";
    Database db(path);
    QVERIFY(!db.is_connected());
    db.connect();
    QVERIFY(db.is_connected());
    QVERIFY(std::filesystem::exists(path));

    QCOMPARE(sql::query_int(db.connection(), "SELECT COUNT(*) FROM schema_version").value(), 1);
    QCOMPARE(sql::query_int(db.connection(), "SELECT version FROM schema_version").value(), 4);

    // Each table's column set must match exactly, so an extra column fails just as a missing one
    // does.
    const std::map<std::string, std::set<std::string>> expected = {
        {"schema_version", {"version"}},
        {"subjects", {"id", "name", "color", "priority"}},
        {"topics", {"id", "subject_id", "name"}},
        {"cards",
         {"id", "topic_id", "title", "content", "card_type", "key_points", "easiness_factor",
          "interval_days", "repetitions", "next_review", "last_review", "created_at",
          "content_hash", "study_count"}},
        {"sessions",
         {"id",
          "subject_id",
          "topic_id",
          "session_type",
          "started_at",
          "planned_duration_minutes",
          "eye_tracking_enabled",
          "completed",
          "ended_at",
          "actual_duration_seconds",
          "active_seconds",
          "idle_seconds",
          "focus_percentage",
          "distraction_count",
          "penalty_seconds",
          "output_submitted",
          "output_content",
          "total_distractions",
          "avg_focus_score",
          "total_active_seconds"}},
        {"active_session", {"id", "session_id", "started_at", "timer_end_at", "penalty_seconds"}},
        {"recall_attempts",
         {"id", "session_id", "card_id", "recall_type", "user_response", "score",
          "key_points_recalled", "key_points_missed", "ai_feedback", "quality_rating",
          "focus_penalty", "final_adjusted_score", "created_at"}},
        {"streaks",
         {"id", "subject_id", "current_streak", "longest_streak", "last_study_date", "total_xp",
          "daily_xp", "daily_xp_goal", "level"}},
        {"habits",
         {"id", "name", "description", "icon", "action_type", "target_value", "current_value",
          "completed", "is_automated", "xp_reward", "last_reset"}},
        {"blocked_items", {"id", "item_type", "item_value", "active"}},
        {"schedule",
         {"id", "subject_id", "topic_id", "scheduled_at", "duration_minutes", "session_type",
          "completed", "missed", "escalation_level"}},
        {"eye_tracking_events",
         {"id", "session_id", "event_type", "duration_seconds", "gaze_direction", "timestamp"}},
        {"eye_calibration",
         {"id", "profile_name", "screen_center_x", "screen_center_y", "tolerance_x", "tolerance_y",
          "calibrated_at"}},
        {"notifications", {"id", "notification_type", "recipient", "subject", "body", "status"}},
        {"part_study_stats",
         {"card_id", "part_index", "total_parts", "times_studied", "last_score", "average_score",
          "highest_score", "last_studied_at"}},
        {"mcq_history",
         {"id", "title", "total_questions", "correct_answers", "incorrect_answers", "created_at",
          "questions_json"}},
    };
    // QVERIFY2 names the table whose columns differ.
    for (const auto& [table, wanted] : expected) {
        QVERIFY2(columns(db.connection(), table) == wanted, table.c_str());
    }
    // SQLite keeps foreign_keys per connection, so this checks that connect switched it on for its
    // own connection.
    QCOMPARE(sql::query_int(db.connection(), "PRAGMA foreign_keys").value(), 1);
}

// Every seeded mission uses a known icon name and starts at zero. Automated missions pay XP and
// cover each of the three action types exactly once; manual missions pay nothing.
void ConnectionTest::fresh_folder_gets_the_seeded_missions() {
    TempDatabase store;
    const std::vector<Habit> habits = store->list_habits();
    std::set<std::string> automated;
    for (const Habit& habit : habits) {
        QVERIFY2(ICON_NAMES.count(habit.icon), habit.icon.c_str());
        QVERIFY(!habit.name.empty());
        QVERIFY(habit.target_value > 0);
        QCOMPARE(habit.current_value, 0);
        QVERIFY(!habit.completed);
        if (habit.is_automated) {
            QVERIFY(habit.xp_reward > 0);
            QVERIFY2(automated.insert(habit.action_type).second, "one mission per action type");
        } else {
            QCOMPARE(habit.xp_reward, 0);
        }
    }
    QCOMPARE(automated,
             (std::set<std::string>{"review_cards", "focus_session_time", "peak_focus"}));
    // Since the automated types are unique, this holds only if at least one manual mission was
    // seeded as well.
    QVERIFY(habits.size() > automated.size());
}

// Connecting again while connected, and after a close, must not recreate the schema, add a version
// row or re-seed the missions. The snapshot would show any of these.
void ConnectionTest::reconnecting_changes_nothing() {
    TempDatabase store;
    store->create_subject("Kept");
    const std::string before = snapshot(store);
    store->connect();  // again, while connected
    QCOMPARE(snapshot(store), before);
    store->close();
    store->connect();
    QCOMPARE(snapshot(store), before);
    QCOMPARE(store.rows("schema_version"), 1);
    QCOMPARE(store->list_subjects().size(), size_t(1));
}

// The version-zero file is connected once. Checks then follow each migration step: renamed XP
// column, new streak defaults, icon names, new card and session columns, the history table and the
// listing index. Finally the migrated file must accept ordinary writes.
void ConnectionTest::version_zero_file_is_migrated_keeping_its_values() {
    QTemporaryDir dir;
    const std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / "kestrova.db";
    write_version_zero_file(path);
    Database db(path);
    db.connect();
    sqlite3* raw = db.connection();

    QCOMPARE(sql::query_int(raw, "SELECT version FROM schema_version").value(), 4);
    QCOMPARE(sql::query_int(raw, "SELECT COUNT(*) FROM schema_version").value(), 1);
    // The old column is gone, not kept next to total_xp, while its value 1234 carries over.
    QVERIFY(!columns(raw, "streaks").count("total_points"));

    const StreakRecord streak = db.get_streak();
    QCOMPARE(streak.total_xp, 1234);
    QCOMPARE(streak.daily_xp, 0);
    QCOMPARE(streak.daily_xp_goal, 100);
    QCOMPARE(streak.current_streak, 4);
    QCOMPARE(streak.longest_streak, 9);
    QCOMPARE(streak.last_study_date.value(), std::string("2024-01-01"));
    // Still one streak row: the migration converts the existing one rather than adding another.
    QCOMPARE(sql::query_int(raw, "SELECT COUNT(*) FROM streaks").value(), 1);

    std::map<std::string, std::string> icons;
    for (const Habit& habit : db.list_habits()) icons[habit.name] = habit.icon;
    QCOMPARE(icons["Guard"], std::string("shield"));
    QCOMPARE(icons["Brain"], std::string("psychology"));
    QCOMPARE(icons["Zap"], std::string("bolt"));
    QCOMPARE(icons["Custom"], std::string("\U0001F4DA"));  // not one of the three: untouched

    const Card card = db.get_card(1).value();
    QCOMPARE(card.title, std::string("Mitochondria"));
    QCOMPARE(card.study_count, 0);
    QVERIFY(!card.content_hash);
    const Session session = db.get_session(1).value();
    QCOMPARE(session.actual_duration_seconds.value(), 1800);
    QCOMPARE(session.total_distractions, 0);
    QCOMPARE(session.avg_focus_score, 0.0);
    QVERIFY(columns(raw, "mcq_history").count("questions_json"));
    QCOMPARE(sql::query_int(raw,
                            "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                            "'idx_cards_listing'")
                 .value(),
             1);
    // The migrated card is found by a document query filtered to the concept type, the default
    // type its row received.
    QCOMPARE(db.list_documents(std::nullopt, {"concept"}).front().title,
             std::string("Mitochondria"));

    // The migrated file works like a new one.
    QVERIFY(db.create_mcq_history("Quiz", 2, 1, 1, nlohmann::ordered_json::array({"q"})) > 0);
    db.update_habit_progress("review_cards");
}

// The legacy store is written and closed inside the inner scope. The new store is then connected
// while the console is captured, and must take over the old data and print exactly one line.
void ConnectionTest::legacy_file_alone_is_taken_over() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    {
        Database legacy(folder / "varnholt.db");
        legacy.connect();
        legacy.create_subject("From the old name", "#123456");
    }
    test::ConsoleCapture console;
    Database db(folder / "kestrova.db");
    db.connect();

    QCOMPARE(console.text(),
             std::string("[Database] Migrating legacy data from varnholt.db to kestrova.db\n"));
    QVERIFY(db.get_subject_by_name("From the old name").has_value());
    // The legacy file is renamed with a .migrated suffix rather than deleted.
    QVERIFY(!std::filesystem::exists(folder / "varnholt.db"));
    QVERIFY(std::filesystem::exists(folder / "varnholt.db.migrated"));

    // At most once: the next start finds kestrova.db and prints nothing.
    db.close();
    test::ConsoleCapture again;
    db.connect();
    QCOMPARE(again.text(), std::string());
}

// When both files exist, kestrova.db is used as it is. The legacy file is neither read, changed
// nor renamed, and nothing is printed.
void ConnectionTest::legacy_file_is_left_alone_when_the_store_exists() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    {
        Database current(folder / "kestrova.db");
        current.connect();
        current.create_subject("Current");
        Database legacy(folder / "varnholt.db");
        legacy.connect();
        legacy.create_subject("Legacy");
    }
    // Read before the connect, so that any change to the legacy file would show as a byte
    // difference.
    const std::string legacy_bytes = read_bytes(folder / "varnholt.db");
    test::ConsoleCapture console;
    Database db(folder / "kestrova.db");
    db.connect();

    QCOMPARE(console.text(), std::string());
    QVERIFY(db.get_subject_by_name("Current").has_value());
    QVERIFY(!db.get_subject_by_name("Legacy").has_value());
    QCOMPARE(read_bytes(folder / "varnholt.db"), legacy_bytes);
    QVERIFY(!std::filesystem::exists(folder / "varnholt.db.migrated"));
}

void ConnectionTest::legacy_takeover_only_for_the_standard_name() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    write_bytes(folder / "varnholt.db", "");
    test::ConsoleCapture console;
    Database db(folder / "other.db");
    db.connect();
    QCOMPARE(console.text(), std::string());
    QVERIFY(std::filesystem::exists(folder / "varnholt.db"));
}

// Every operation, including connection() itself, throws this same message before the first
// connect and again after close.
void ConnectionTest::operations_need_a_connection() {
    QTemporaryDir dir;
    Database db(std::filesystem::path(dir.path().toStdString()) / "kestrova.db");
    const std::string expected = "Database not connected. Call connect() first.";
    QCOMPARE(error_of([&] { db.list_subjects(); }), expected);
    QCOMPARE(error_of([&] { db.create_subject("x"); }), expected);
    QCOMPARE(error_of([&] { db.get_streak(); }), expected);
    QCOMPARE(error_of([&] { db.connection(); }), expected);
    db.connect();
    db.close();
    QCOMPARE(error_of([&] { db.list_habits(); }), expected);
}

// A second close must not throw. ScopedConnection connects for the life of the scope and closes at
// its end, and what was written inside it persists.
void ConnectionTest::close_is_safe_twice_and_scoped_use_closes() {
    TempDatabase store;
    store->close();
    store->close();
    QVERIFY(!store->is_connected());
    {
        ScopedConnection scope(store.db());
        QVERIFY(store->is_connected());
        scope.database().create_subject("Inside");
    }
    QVERIFY(!store->is_connected());
    store->connect();
    QVERIFY(store->get_subject_by_name("Inside").has_value());
}

// Files SQLite cannot use as a store: each is refused as damaged and left exactly as
// it was, so that the user's copy can still be rescued.
void ConnectionTest::unusable_file_is_refused_untouched_data() {
    // Each row names a kind; the test builds the file bytes from it.
    QTest::addColumn<std::string>("kind");
    QTest::newRow("garbage") << std::string("garbage");
    QTest::newRow("shorter than a header") << std::string("short");
    QTest::newRow("store cut in half") << std::string("truncated");
    QTest::newRow("store with its first page wiped") << std::string("wiped");
}

// garbage is 4096 bytes of one letter. short is the first 15 bytes of SQLite's 16-byte header
// string, so even the header is incomplete. truncated and wiped start from a real store of 200
// cards of 2000 characters each, so the file spans many pages before it is cut in half or
// overwritten.
void ConnectionTest::unusable_file_is_refused_untouched() {
    QFETCH(std::string, kind);
    QTemporaryDir dir;
    const std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / "kestrova.db";
    std::string bytes;
    if (kind == "garbage") {
        bytes = std::string(4096, 'x');
    } else if (kind == "short") {
        bytes = "SQLite format 3";
    } else {
        {
            Database db(path);
            db.connect();
            const auto topic = db.create_topic(db.create_subject("Bio"), "Cells");
            for (int i = 0; i < 200; ++i) {
                db.create_card(topic, "card " + std::to_string(i), std::string(2000, 'a'),
                               "study_text");
            }
        }
        bytes = read_bytes(path);
        if (kind == "truncated") {
            bytes.resize(bytes.size() / 2);
        } else {
            // Keeps SQLite's 100-byte file header so the file still looks like a store, while the
            // schema stored after it is overwritten.
            std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\x5a');
        }
    }
    // These exact bytes are compared with the file after the failed connect.
    write_bytes(path, bytes);

    Database db(path);
    try {
        db.connect();
        QFAIL("the unusable file was opened");
    } catch (const StoreOpenError& error) {
        // The error carries a problem kind and the path it concerns; a damaged file must report
        // Damaged with the store's own path.
        QCOMPARE(error.problem(), StoreProblem::Damaged);
        QCOMPARE(error.path(), path);
    }
    QVERIFY(!db.is_connected());
    QCOMPARE(read_bytes(path), bytes);
    // No write-ahead log file appears beside the store, showing that connect wrote nothing next to
    // it either.
    QVERIFY(!std::filesystem::exists(path.string() + "-wal"));
}

// Pointing KESTROVA_RESOURCE_DIR at an empty folder makes the schema script unfindable. The
// connect must then fail with MissingSchema before creating any file.
void ConnectionTest::missing_schema_script_creates_no_store() {
    QTemporaryDir dir;
    QTemporaryDir no_resources;
    qputenv("KESTROVA_RESOURCE_DIR", no_resources.path().toUtf8());
    const auto path = std::filesystem::path(dir.path().toStdString()) / "data" / "kestrova.db";
    Database db(path);
    // The problem is kept in an optional, so a connect that throws nothing leaves nullopt and
    // fails the comparison below.
    std::optional<StoreProblem> problem;
    try {
        db.connect();
    } catch (const StoreOpenError& error) {
        problem = error.problem();
    }
    // Unset before any QCOMPARE, since a failing check returns from the test and would leave the
    // variable set for later tests.
    qunsetenv("KESTROVA_RESOURCE_DIR");
    QCOMPARE(problem, std::optional(StoreProblem::MissingSchema));
    QVERIFY(!db.is_connected());
    QVERIFY(!std::filesystem::exists(path));
}

// A regular file sits where the data folder's parent should be, so the folder cannot be made. The
// error must say CannotCreate and name that folder.
void ConnectionTest::folder_that_cannot_be_made_is_named() {
    QTemporaryDir dir;
    const auto blocker = std::filesystem::path(dir.path().toStdString()) / "a-file";
    write_bytes(blocker, "not a folder");
    Database db(blocker / "data" / "kestrova.db");
    try {
        db.connect();
        QFAIL("a store was opened under a file");
    } catch (const StoreOpenError& error) {
        QCOMPARE(error.problem(), StoreProblem::CannotCreate);
        QVERIFY(std::string(error.what()).find((blocker / "data").string()) != std::string::npos);
    }
}

void ConnectionTest::read_only_store_is_refused() {
    // Skipped when run as root, because the superuser writes read-only files, as the skip message
    // says.
    if (::geteuid() == 0) QSKIP("the superuser writes read-only files");
    TempDatabase store;
    store->create_subject("Kept");
    store->close();
    // Only the owner's read bit remains, so the store cannot be opened for writing.
    std::filesystem::permissions(store.path(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    try {
        store->connect();
        QFAIL("a read-only store was opened for writing");
    } catch (const StoreOpenError& error) {
        QCOMPARE(error.problem(), StoreProblem::ReadOnly);
    }
    // Write permission is restored so the store can be reconnected, proving the refusal left its
    // data intact, and so the temporary folder can be removed afterwards.
    std::filesystem::permissions(store.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    store->connect();
    QVERIFY(store->get_subject_by_name("Kept").has_value());
}

namespace {

// Another program's connection that holds `lock` on the store until released from
// a thread of its own, as a second process would.
class OtherProgram {
public:
    // Opens a second, independent connection to the same file and runs the lock statement on it,
    // which begins a transaction that holds the lock until commit_soon's thread commits.
    OtherProgram(const std::filesystem::path& path, const char* lock) {
        QCOMPARE_EQ(sqlite3_open(path.string().c_str(), &db_), SQLITE_OK);
        sql::exec(db_, lock);
    }
    // The thread is joined before the handle is closed, so it never uses a closed connection.
    ~OtherProgram() {
        if (releaser_.joinable()) releaser_.join();
        sqlite3_close(db_);
    }
    // Writes a row and commits once the main thread has started waiting.
    void commit_soon(std::atomic<bool>& started) {
        // The thread waits for the main thread's flag, then sleeps 300 ms so the main thread is
        // already blocked in its own call before the insert and COMMIT release the lock. `started`
        // is captured by reference; each test declares it before `other`, so it outlives the join
        // in the destructor.
        releaser_ = std::thread([this, &started] {
            while (!started) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sql::exec(db_, "INSERT INTO subjects (name) VALUES ('From the other program')");
            sql::exec(db_, "COMMIT");
        });
    }

private:
    // Owned: opened in the constructor and closed in the destructor.
    sqlite3* db_ = nullptr;
    std::thread releaser_;
};

}  // namespace

// The other connection holds an exclusive lock when connect starts. connect must wait for it
// rather than fail, and afterwards must see the row the other program committed.
void ConnectionTest::connect_waits_for_another_program_holding_the_file() {
    TempDatabase store;
    store->close();
    std::atomic<bool> started = false;
    OtherProgram other(store.path(), "BEGIN EXCLUSIVE");
    other.commit_soon(started);
    // Set only after commit_soon, so the thread's delay starts just before the main thread blocks
    // in connect.
    started = true;
    store->connect();
    QVERIFY(store->get_subject_by_name("From the other program").has_value());
}

// The other connection holds the write lock while this one runs a transaction that reads and then
// writes. The unit must wait and then succeed, adding exactly one topic on top of the other
// program's subject.
void ConnectionTest::read_then_write_waits_for_another_writer() {
    TempDatabase store;
    const auto subject = store->create_subject("Bio");
    std::atomic<bool> started = false;
    OtherProgram other(store.path(), "BEGIN IMMEDIATE");
    other.commit_soon(started);
    started = true;
    // A unit that reads before it writes: it waits for the other writer instead of
    // failing at its first write with a stale read.
    {
        sqlite3* db = store->connection();
        sql::Transaction unit(db);
        // The count, 0 here, only names the new topic; -1 would mean the query returned no row.
        const auto before = sql::query_int(db, "SELECT COUNT(*) FROM topics").value_or(-1);
        sql::Statement(db, "INSERT INTO topics (subject_id, name) VALUES (?, ?)")
            .bind(subject, "Cells " + std::to_string(before))
            .run();
        unit.commit();
    }
    QVERIFY(store->get_subject_by_name("From the other program").has_value());
    QCOMPARE(store.rows("topics"), 1);
}

void ConnectionTest::ordinary_connect_writes_nothing() {
    TempDatabase store;
    store->create_subject("Bio");
    store->close();
    sqlite3* probe = nullptr;
    QCOMPARE(sqlite3_open(store.path().string().c_str(), &probe), SQLITE_OK);
    const auto change_counter = [probe] {
        return sql::query_int(probe, "PRAGMA data_version").value_or(-1);
    };
    const auto before = sql::query_int(probe, "SELECT COUNT(*) FROM sqlite_master");
    const auto version_before = change_counter();
    store->connect();
    QCOMPARE(change_counter(), version_before);
    QCOMPARE(sql::query_int(probe, "SELECT COUNT(*) FROM sqlite_master"), before);
    sqlite3_close(probe);
}

// While another connection holds an exclusive lock, a write fails with SQLite's "database is
// locked" text. Once the lock is gone, the next successful write must not carry the failed subject
// with it.
void ConnectionTest::locked_database_reports_sqlite_error_and_keeps_nothing() {
    TempDatabase store;
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(store.path().string().c_str(), &other), SQLITE_OK);
    sql::exec(other, "BEGIN EXCLUSIVE");

    QCOMPARE(error_of([&] { store->create_subject("Blocked"); }),
             std::string("database is locked"));

    sql::exec(other, "ROLLBACK");
    sqlite3_close(other);
    // Nothing of the failed write comes back with the next commit.
    store->create_subject("After");
    QCOMPARE(store.rows("subjects"), 1);
    QVERIFY(!store->get_subject_by_name("Blocked"));
}

// get_db returns a shared instance that is already connected. get_db_sync returns the very same
// object, and its default file is named kestrova.db.
void ConnectionTest::shared_instance_is_connected_once() {
    // The runner gives every run a private home, so the default path is a scratch one.
    Database& first = get_db();
    QVERIFY(first.is_connected());
    QCOMPARE(&get_db_sync(), &first);
    QCOMPARE(first.db_path().filename().string(), std::string("kestrova.db"));
}

// The generated moc file for this .cpp's Q_OBJECT class is included after this line.
KESTROVA_TEST(ConnectionTest);
#include "test_connection.moc"
