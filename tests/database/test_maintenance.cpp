// The daily maintenance at start-up: the new-day reset of missions and today's XP,
// and the pruning of old eye-tracking events, with their diagnostic log lines.
#include <QTest>

#include "core/learning/maintenance.h"
#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::PinnedClock;
using kestrova::test::TempDatabase;

namespace {

QStringList g_log;

// record is a plain function rather than a lambda with captures because qInstallMessageHandler
// takes a bare function pointer; it keeps only messages whose category is "kestrova.maintenance"
// and drops every other message instead of passing it on.
void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "kestrova.maintenance") g_log << message;
}

// Collects the maintenance log lines for the life of the object.
class CapturedLog {
public:
    // The previous handler is saved before g_log is cleared, so each capture starts empty. When
    // two CapturedLog objects overlap, as in old_events_are_pruned, the inner one saves record as
    // its previous handler. Destruction in reverse order then restores record first and the
    // original handler last.
    CapturedLog() : previous_(qInstallMessageHandler(record)) { g_log.clear(); }
    ~CapturedLog() { qInstallMessageHandler(previous_); }
    // Returns a copy, so a test can compare it while later logging keeps appending to g_log.
    QStringList lines() const { return g_log; }

private:
    QtMessageHandler previous_;
};

}  // namespace

class MaintenanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_start_resets_fresh_missions();
    void same_day_changes_nothing();
    void next_day_resets_every_mission_and_todays_xp();
    void old_events_are_pruned();
    void empty_missions_table_keeps_todays_xp();
};

// A fresh store's missions carry no reset stamp, so the first run counts as a new day. It stamps
// every mission 2024-06-03 and zeroes daily XP, while the 70 total XP paid before the run stays.
void MaintenanceTest::first_start_resets_fresh_missions() {
    PinnedClock clock(2024, 6, 3, 8, 0);
    TempDatabase store;
    store->get_streak();
    store->add_xp(70);
    // Captured only after the setup calls, so the comparison sees the maintenance run's own lines
    // and nothing logged by get_streak or add_xp.
    CapturedLog log;
    perform_daily_maintenance(store.db());

    // Exactly three lines, with no prune line, because the store holds no eye-tracking events yet.
    QCOMPARE(log.lines(),
             (QStringList{"[Maintenance] Starting daily maintenance sequence.",
                          "[Maintenance] New day detected (2024-06-03). Resetting daily missions.",
                          "[Maintenance] Daily maintenance complete."}));
    for (const Habit& habit : store->list_habits()) {
        QCOMPARE(habit.last_reset.value(), std::string("2024-06-03"));
        QCOMPARE(habit.current_value, 0);
        QVERIFY(!habit.completed);
    }
    QCOMPARE(store->get_streak().daily_xp, 0);
    QCOMPARE(store->get_streak().total_xp, 70);
}

// The first run at 08:00 stamps today's date. The second run at 23:59 finds the same date and must
// leave both the mission progress and daily XP alone.
void MaintenanceTest::same_day_changes_nothing() {
    PinnedClock clock(2024, 6, 3, 8, 0);
    TempDatabase store;
    perform_daily_maintenance(store.db());
    store->get_streak();
    store->update_habit_progress("review_cards", 2);
    // Read after the progress update, since an update that completes a mission can pay a reward
    // into daily XP.
    const std::int64_t xp = store->get_streak().daily_xp;

    clock.move_to(clock::make_local(2024, 6, 3, 23, 59));
    CapturedLog log;
    perform_daily_maintenance(store.db());
    QCOMPARE(log.lines(), (QStringList{"[Maintenance] Starting daily maintenance sequence.",
                                       "[Maintenance] Daily maintenance complete."}));
    bool advanced = false;
    // Any mission at 2 proves the review_cards progress survived; a reset would have set every
    // current_value to 0.
    for (const Habit& habit : store->list_habits()) advanced |= habit.current_value == 2;
    QVERIFY(advanced);
    QCOMPARE(store->get_streak().daily_xp, xp);
}

void MaintenanceTest::next_day_resets_every_mission_and_todays_xp() {
    PinnedClock clock(2024, 6, 3, 8, 0);
    TempDatabase store;
    perform_daily_maintenance(store.db());
    store->get_streak();
    store->update_habit_progress("peak_focus");  // completes and pays its reward
    for (const Habit& habit : store->list_habits()) {
        // Completing the manual missions too leaves every mission completed, so the assertions
        // below show the reset clears each of them.
        if (!habit.is_automated) store->complete_manual_habit(habit.id);
    }
    // Streak counts of 3 and 5 are set so the test can show that the new-day reset zeroes only
    // daily XP and keeps the rest of the row.
    store->update_streak(std::nullopt, 3, 5, "2024-06-03");
    const StreakRecord before = store->get_streak();
    // The peak_focus reward makes daily XP non-zero, so its zeroing is observable.
    QVERIFY(before.daily_xp > 0);

    clock.move_to(clock::make_local(2024, 6, 4, 0, 1));
    CapturedLog log;
    // Calling reset_habits_if_needed directly logs only the new-day line, without the start and
    // completion lines that perform_daily_maintenance adds around it.
    reset_habits_if_needed(store.db());
    QCOMPARE(log.lines(),
             QStringList{"[Maintenance] New day detected (2024-06-04). Resetting daily missions."});
    for (const Habit& habit : store->list_habits()) {
        QCOMPARE(habit.current_value, 0);
        QVERIFY(!habit.completed);
        QCOMPARE(habit.last_reset.value(), std::string("2024-06-04"));
    }
    const StreakRecord after = store->get_streak();
    QCOMPARE(after.daily_xp, 0);
    QCOMPARE(after.total_xp, before.total_xp);
    QCOMPARE(after.current_streak, 3);
    QCOMPARE(after.longest_streak, 5);
    QCOMPARE(after.daily_xp_goal, before.daily_xp_goal);
}

void MaintenanceTest::old_events_are_pruned() {
    PinnedClock clock(2024, 6, 1, 12, 0);
    TempDatabase store;
    const auto session = store->create_session("study", 30);
    store->log_eye_tracking_event(session, "distraction");  // 31 days old by the run below
    clock.move_to(clock::make_local(2024, 6, 3, 12, 0));
    store->log_eye_tracking_event(session, "distraction");  // 29 days old

    // On 2024-07-02 the first event is 31 days old and the second is 29, so exactly one falls past
    // the pruning age.
    clock.move_to(clock::make_local(2024, 7, 2, 12, 0));
    CapturedLog log;
    perform_daily_maintenance(store.db());
    QVERIFY(log.lines().contains("[Maintenance] Pruned 1 old eye tracking events."));
    QCOMPARE(store.rows("eye_tracking_events"), 1);
    // The surviving row is the second one inserted, which is the newer event.
    QCOMPARE(store.integer("SELECT id FROM eye_tracking_events"), 2);

    // On the second run nothing is old enough to prune, so no "Pruned" line appears: a prune that
    // removes zero rows is not logged.
    CapturedLog again;
    perform_daily_maintenance(store.db());
    for (const QString& line : again.lines()) QVERIFY(!line.contains("Pruned"));
}

// The new-day check is driven by the missions' reset stamps. With the habits table emptied, no row
// triggers a reset, so the 30 daily XP survives the run and no new-day line is logged.
void MaintenanceTest::empty_missions_table_keeps_todays_xp() {
    PinnedClock clock(2024, 6, 3, 8, 0);
    TempDatabase store;
    store.exec("DELETE FROM habits");
    store->get_streak();
    store->add_xp(30);
    CapturedLog log;
    perform_daily_maintenance(store.db());
    QCOMPARE(store->get_streak().daily_xp, 30);
    for (const QString& line : log.lines()) QVERIFY(!line.contains("New day"));
}

KESTROVA_TEST(MaintenanceTest);
#include "test_maintenance.moc"
