// A write that fails half-way leaves nothing behind: its earlier statements are
// rolled back, and the next operation's commit cannot carry them.
#include <QTest>

#include "core/learning/maintenance.h"
#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::error_of;
using kestrova::test::TempDatabase;

class AtomicityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void complete_session_is_all_or_nothing();
    void habit_progress_is_all_or_nothing();
    void daily_reset_is_all_or_nothing();
    void failed_migration_leaves_the_file_as_it_was();
};

void AtomicityTest::complete_session_is_all_or_nothing() {
    TempDatabase store;
    const auto session = store->create_session("study", 30);
    // The last step of completing fails: the session update before it must not stay.
    store.exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON active_session "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QCOMPARE(error_of([&] { store->complete_session(session, 600); }), std::string("refused"));
    store.exec("DROP TRIGGER refuse");

    store->create_subject("Next write commits");
    const Session unchanged = store->get_session(session).value();
    QVERIFY(!unchanged.completed);
    QVERIFY(!unchanged.actual_duration_seconds);
    QVERIFY(store->get_active_session().has_value());
}

void AtomicityTest::habit_progress_is_all_or_nothing() {
    TempDatabase store;
    store->get_streak();
    // Paying the reward fails after the missions were already advanced.
    store.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF total_xp ON streaks "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QCOMPARE(error_of([&] { store->update_habit_progress("peak_focus"); }), std::string("refused"));
    store.exec("DROP TRIGGER refuse");

    store->create_subject("Next write commits");
    for (const Habit& habit : store->list_habits()) {
        QCOMPARE(habit.current_value, 0);
        QVERIFY(!habit.completed);
    }
    store->update_habit_progress("peak_focus");
    QVERIFY(store->get_streak().total_xp > 0);
}

void AtomicityTest::daily_reset_is_all_or_nothing() {
    TempDatabase store;
    store->get_streak();
    store->add_xp(40);
    store.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF daily_xp ON streaks "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QCOMPARE(error_of([&] { perform_daily_maintenance(store.db()); }), std::string("refused"));
    store.exec("DROP TRIGGER refuse");
    for (const Habit& habit : store->list_habits()) QVERIFY(!habit.last_reset);
    QCOMPARE(store->get_streak().daily_xp, 40);
}

void AtomicityTest::failed_migration_leaves_the_file_as_it_was() {
    QTemporaryDir dir;
    const std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / "kestrova.db";
    {
        // A version-1 file with one of the three session totals already present: the
        // step that adds all three fails on it, after the streak step before it.
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(path.string().c_str(), &raw), SQLITE_OK);
        sql::exec(raw,
                  "CREATE TABLE schema_version (version INTEGER);"
                  "INSERT INTO schema_version VALUES (1);"
                  "CREATE TABLE sessions (id INTEGER PRIMARY KEY, subject_id INTEGER,"
                  " topic_id INTEGER, session_type TEXT, started_at TEXT,"
                  " avg_focus_score REAL);"
                  "CREATE TABLE cards (id INTEGER PRIMARY KEY, topic_id INTEGER, title TEXT,"
                  " content TEXT, next_review TEXT, created_at TEXT);");
        sqlite3_close(raw);
    }
    Database db(path);
    QCOMPARE(error_of([&] { db.connect(); }),
             std::string("duplicate column name: avg_focus_score"));
    QVERIFY(!db.is_connected());

    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(path.string().c_str(), &raw), SQLITE_OK);
    QCOMPARE(sql::query_int(raw, "SELECT version FROM schema_version").value(), 1);
    QCOMPARE(sql::query_int(raw, "SELECT COUNT(*) FROM schema_version").value(), 1);
    // Nothing of the failed step stays, not even its first column.
    QCOMPARE(sql::query_int(raw,
                            "SELECT COUNT(*) FROM pragma_table_info('sessions') "
                            "WHERE name = 'total_distractions'")
                 .value(),
             0);
    sqlite3_close(raw);
}

KESTROVA_TEST(AtomicityTest);
#include "test_atomicity.moc"
