// The statistics of the dashboard and the analytics screen: windows of days,
// completed sessions only, and the "newest N sessions" limits.
#include <QTest>

#include "core/database/statement.h"
#include "support/test_registry.h"
#include "test_gui_database_fixture.h"

using namespace kestrova;
using kestrova::test::FacadeFixture;

namespace {

// Describes one session to insert. The defaults give a completed 60-second session starting at
// noon on the pinned today, with no subject, no focus score and eye tracking off, so each test
// sets only the fields it checks.
struct SessionRow {
    int days_back = 0;  // before the pinned today
    // Hour of the start on that day. Tests vary it so that rows of one day get distinct start
    // times.
    int hour = 12;
    std::int64_t seconds = 60;
    bool completed = true;
    // Left empty, the row gets no subject; time_by_subject_sorted_by_minutes uses such a row for
    // time that must not be listed under any subject.
    std::optional<std::int64_t> subject_id = std::nullopt;
    // Empty means the row has no focus score, so it stays out of focus averages;
    // analytics_over_windows relies on this.
    std::optional<double> focus = std::nullopt;
    bool eye_tracking = false;
    std::int64_t distractions = 0;
    std::int64_t penalty_seconds = 0;
};

// Writes `count` sessions straight into the store, in one transaction.
std::int64_t insert_sessions(Database& store, const SessionRow& row, int count = 1) {
    // Writes through the store's raw connection rather than the facade, so any start day,
    // completion flag and duration can be set.
    sqlite3* db = store.connection();
    // Groups all `count` inserts in one transaction, so the 2001 rows of
    // statistics_look_at_newest_sessions_only are committed once.
    sql::Transaction transaction(db);
    // Every row of one call gets the same start time. days_back counts back from the fixture's
    // day, so days_back 2 with hour 9 is two days before today at 09:00.
    const std::string started_at =
        clock::local_timestamp(FacadeFixture::day(-row.days_back, row.hour));
    for (int i = 0; i < count; ++i) {
        sql::Statement(db,
                       "INSERT INTO sessions (subject_id, session_type, started_at, "
                       "planned_duration_minutes, completed, actual_duration_seconds, "
                       "focus_percentage, eye_tracking_enabled, distraction_count, "
                       "penalty_seconds) VALUES (?, 'study', ?, 30, ?, ?, ?, ?, ?, ?)")
            .bind(row.subject_id, started_at, row.completed, row.seconds, row.focus,
                  row.eye_tracking, row.distractions, row.penalty_seconds)
            .run();
    }
    // Read before the commit, this is the id of the last row the loop inserted; callers use it to
    // attach recall attempts to that session.
    const std::int64_t last = sql::last_insert_id(db);
    transaction.commit();
    return last;
}

}  // namespace

class GUIDatabaseStatisticsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void daily_stats_give_every_day_data();
    void daily_stats_give_every_day();
    void analytics_over_windows();
    void heatmap_lists_study_days();
    void time_by_subject_sorted_by_minutes();
    void eye_tracking_summary();
    void sessions_count_by_date();
    void statistics_look_at_newest_sessions_only();
    void pass_throughs_reach_the_store();
};

// Each row gives a window length and the number of sessions expected eight days back. -1 marks
// rows whose window does not reach that day, where the back == 8 branch never runs. The 0-day row
// expects an empty list, so the loop checks nothing.
void GUIDatabaseStatisticsTest::daily_stats_give_every_day_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("sessions_eight_days_ago");
    QTest::newRow("one day") << 1 << qint64(-1);
    QTest::newRow("a week") << 7 << qint64(-1);
    QTest::newRow("thirty days") << 30 << qint64(1);
    QTest::newRow("no days") << 0 << qint64(-1);
}

void GUIDatabaseStatisticsTest::daily_stats_give_every_day() {
    QFETCH(int, days);
    QFETCH(qint64, sessions_eight_days_ago);
    FacadeFixture fixture;
    // Today has two completed sessions of 600 s and 300 s and an unfinished one of 900 s. Today
    // therefore expects 2 sessions and (600 + 300) / 60 = 15 minutes, and the 900 s count nowhere.
    insert_sessions(fixture.store, {.hour = 9, .seconds = 600});
    insert_sessions(fixture.store, {.hour = 10, .seconds = 300});
    insert_sessions(fixture.store, {.hour = 11, .seconds = 900, .completed = false});
    // Two days back, 90 s gives 1.5 minutes. The session eight days back shows only in the 30-day
    // window.
    insert_sessions(fixture.store, {.days_back = 2, .seconds = 90});
    insert_sessions(fixture.store, {.days_back = 8, .seconds = 60});

    const std::vector<DailyEntry> entries = fixture.facade->get_daily_stats(days);
    // One entry per day of the window, days without sessions included.
    QCOMPARE(entries.size(), static_cast<std::size_t>(days));
    for (int i = 0; i < days; ++i) {
        const DailyEntry& entry = entries[static_cast<std::size_t>(i)];
        // Entries run oldest first: index i is days - 1 - i days back. With days 7, index 0 is six
        // days ago and index 6 is today.
        QCOMPARE(entry.day, clock::days_ago(days - 1 - i));
        const int back = days - 1 - i;
        if (back == 0) {
            QCOMPARE(entry.sessions, std::int64_t{2});
            QCOMPARE(entry.minutes, 15.0);
        } else if (back == 2) {
            QCOMPARE(entry.sessions, std::int64_t{1});
            QCOMPARE(entry.minutes, 1.5);
        } else if (back == 8) {
            QCOMPARE(entry.sessions, std::int64_t{sessions_eight_days_ago});
        } else {
            QCOMPARE(entry.sessions, std::int64_t{0});
            QCOMPARE(entry.minutes, 0.0);
        }
    }
}

void GUIDatabaseStatisticsTest::analytics_over_windows() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    // With no sessions the summary reports zero sessions and a zero average.
    QCOMPARE(db.get_analytics().total_sessions, std::int64_t{0});
    QCOMPARE(db.get_analytics().avg_score, 0.0);

    db.create_subject("Math");
    db.create_topic("Math", "Algebra");
    const std::int64_t card = db.create_card("Math", "Algebra", "card");
    // Today's id is kept so recall attempts can be tied to it. The 10-day-old session falls inside
    // 30 days only.
    const std::int64_t today = insert_sessions(fixture.store, {.seconds = 600, .focus = 80.0});
    insert_sessions(fixture.store, {.days_back = 3, .seconds = 1200});
    insert_sessions(fixture.store, {.days_back = 10, .seconds = 1800, .focus = 50.0});
    // The unfinished session has a focus of 10 and one recall attempt. Neither shows in any
    // window, because only completed sessions count.
    const std::int64_t running =
        insert_sessions(fixture.store, {.hour = 13, .completed = false, .focus = 10.0});
    fixture.store.create_recall_attempt(today, card, "free", "a");
    fixture.store.create_recall_attempt(today, card, "free", "b");
    fixture.store.create_recall_attempt(running, card, "free", "c");

    const AnalyticsSummary week = db.get_analytics(7);
    // Seven days gives 600 s + 1200 s = 1800 s = 30 minutes over two sessions, plus the two recall
    // attempts of today's session.
    QCOMPARE(week.total_minutes, 30.0);
    QCOMPARE(week.total_sessions, std::int64_t{2});
    QCOMPARE(week.cards_reviewed, std::int64_t{2});
    QCOMPARE(week.avg_score, 80.0);  // the session without a score is left out

    const AnalyticsSummary month = db.get_analytics(30);
    // Thirty days adds the 1800-s session: 3600 s = 60 minutes and 3 sessions. The average over
    // the scored sessions is (80 + 50) / 2 = 65.
    QCOMPARE(month.total_minutes, 60.0);
    QCOMPARE(month.total_sessions, std::int64_t{3});
    QCOMPARE(month.avg_score, 65.0);
}

void GUIDatabaseStatisticsTest::heatmap_lists_study_days() {
    FacadeFixture fixture;
    // Today holds 90 s + 30 s = 2 minutes and 100 days back holds 10. The unfinished session five
    // days back is dropped.
    insert_sessions(fixture.store, {.seconds = 90});
    insert_sessions(fixture.store, {.hour = 14, .seconds = 30});
    insert_sessions(fixture.store, {.days_back = 100, .seconds = 600});
    insert_sessions(fixture.store, {.days_back = 5, .seconds = 600, .completed = false});
    insert_sessions(fixture.store, {.days_back = 200, .seconds = 600});

    const MinutesByDay heatmap = fixture.facade->get_activity_heatmap();
    // The default window reaches 100 days back but not 200, so two days are listed. A 365-day
    // window adds the 200-day-old day, giving three.
    const MinutesByDay expected{{clock::days_ago(100), 10.0}, {clock::today(), 2.0}};
    QCOMPARE(heatmap, expected);
    QCOMPARE(fixture.facade->get_activity_heatmap(365).size(), std::size_t{3});
}

void GUIDatabaseStatisticsTest::time_by_subject_sorted_by_minutes() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    const std::int64_t art = db.create_subject("Art");
    const std::int64_t bio = db.create_subject("Bio");
    db.create_subject("Chemistry");
    db.create_subject("Drama");
    // Art's unfinished 6000-s session is ignored, leaving 600 s = 10 minutes.
    insert_sessions(fixture.store, {.seconds = 600, .subject_id = art});
    insert_sessions(fixture.store, {.seconds = 6000, .completed = false, .subject_id = art});
    // Bio has 20 minutes in the default window. Its 40-day-old 100 minutes count only in a 60-day
    // window, which gives the 120 of the last check.
    insert_sessions(fixture.store, {.days_back = 2, .seconds = 1200, .subject_id = bio});
    insert_sessions(fixture.store, {.days_back = 40, .seconds = 6000, .subject_id = bio});
    // A session without a subject adds to no entry, so its 6000 s do not change the ranking.
    insert_sessions(fixture.store, {.seconds = 6000});  // no subject

    const std::vector<SubjectTime> times = db.get_time_by_subject();
    // All four subjects are listed, Chemistry and Drama with 0 minutes, ordered by minutes with
    // the most first.
    QCOMPARE(times.size(), std::size_t{4});
    QCOMPARE(times[0].name, std::string("Bio"));
    QCOMPARE(times[0].minutes, 20.0);
    QCOMPARE(times[1].name, std::string("Art"));
    QCOMPARE(times[1].minutes, 10.0);
    // Equal minutes keep the subjects' order.
    QCOMPARE(times[2].name, std::string("Chemistry"));
    QCOMPARE(times[2].minutes, 0.0);
    QCOMPARE(times[3].name, std::string("Drama"));
    QCOMPARE(db.get_time_by_subject(60)[0].minutes, 120.0);
}

void GUIDatabaseStatisticsTest::eye_tracking_summary() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    const EyeTrackingSummary empty = db.get_eye_tracking_stats();
    // With no eye-tracked sessions, the focus average is 100 and the totals are zero.
    QCOMPARE(empty.avg_focus, 100.0);
    QCOMPARE(empty.total_distractions, std::int64_t{0});
    QCOMPARE(empty.penalty_minutes, 0.0);

    insert_sessions(
        fixture.store,
        {.focus = 80.0, .eye_tracking = true, .distractions = 3, .penalty_seconds = 120});
    // Unfinished but eye-tracked: it has no focus score, yet its 1 distraction and 30 s of penalty
    // are counted.
    insert_sessions(fixture.store, {.days_back = 1,
                                    .completed = false,
                                    .eye_tracking = true,
                                    .distractions = 1,
                                    .penalty_seconds = 30});
    // Not eye-tracked, so its focus of 10 and its 9 distractions are ignored.
    insert_sessions(fixture.store, {.focus = 10.0, .distractions = 9});
    // Nine days back lies outside the default window.
    insert_sessions(fixture.store, {.days_back = 9, .focus = 10.0, .eye_tracking = true});
    const EyeTrackingSummary week = db.get_eye_tracking_stats();
    // Only the first session has a counted focus, so the average is 80. Distractions are 3 + 1 =
    // 4, and penalties are 120 s + 30 s = 150 s = 2.5 minutes.
    QCOMPARE(week.avg_focus, 80.0);
    QCOMPARE(week.total_distractions, std::int64_t{4});
    QCOMPARE(week.penalty_minutes, 2.5);
}

void GUIDatabaseStatisticsTest::sessions_count_by_date() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    // Two default rows: completed, today at noon.
    insert_sessions(fixture.store, {}, 2);
    insert_sessions(fixture.store, {.completed = false});
    insert_sessions(fixture.store, {.days_back = 1, .hour = 13});
    insert_sessions(fixture.store, {.days_back = 2});
    // Without a date the count is for today: the two completed sessions, not the unfinished one.
    QCOMPARE(db.get_sessions_count(), std::int64_t{2});
    QCOMPARE(db.get_sessions_count(clock::today()), std::int64_t{2});
    // Yesterday's session at 13:00 is counted under its own date.
    QCOMPARE(db.get_sessions_count(clock::days_ago(1)), std::int64_t{1});
    // Only the last day is looked at.
    QCOMPARE(db.get_sessions_count(clock::days_ago(2)), std::int64_t{0});
    // A pattern character is plain text here.
    QCOMPARE(db.get_sessions_count("2024-03-1_"), std::int64_t{0});
}

void GUIDatabaseStatisticsTest::statistics_look_at_newest_sessions_only() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    // The subject exists so that time_by_subject has an entry at index 0 to read.
    const std::int64_t art = db.create_subject("Art");
    // 2001 completed minutes in the morning, then one unfinished session that takes
    // one of the newest places of every limit.
    insert_sessions(fixture.store, {.hour = 9, .seconds = 60, .subject_id = art}, 2001);
    insert_sessions(fixture.store, {.hour = 11, .completed = false, .subject_id = art});

    const AnalyticsSummary analytics = db.get_analytics(7);
    QCOMPARE(analytics.total_minutes, 2001.0);  // the study time has no limit
    // The newest 1000 sessions include the unfinished one, leaving 999 completed. Today's daily
    // entry shows the same: 999 sessions of 60 s = 999 minutes.
    QCOMPARE(analytics.total_sessions, std::int64_t{999});
    const DailyEntry today = db.get_daily_stats(7).back();
    QCOMPARE(today.sessions, std::int64_t{999});
    QCOMPARE(today.minutes, 999.0);
    // The heatmap reads the newest 2000 sessions, which hold 1999 completed minutes.
    QCOMPARE(db.get_activity_heatmap().at(clock::today()), 1999.0);
    // Time by subject and the session count read the newest 200 sessions: 199 completed sessions
    // of one minute each.
    QCOMPARE(db.get_time_by_subject().at(0).minutes, 199.0);
    QCOMPARE(db.get_sessions_count(), std::int64_t{199});
}

void GUIDatabaseStatisticsTest::pass_throughs_reach_the_store() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Math");
    db.create_topic("Math", "Docs");
    // Only this card has the study_text type; the other two are mcq cards.
    const std::int64_t text = db.create_card("Math", "Docs", "text", "body", "study_text");
    db.create_card("Math", "Docs", "quiz1", "[]", "mcq");
    db.create_card("Math", "Docs", "quiz2", "[]", "mcq");

    QCOMPARE(db.get_study_texts("Math").size(), std::size_t{1});
    QCOMPARE(db.get_study_texts("Nope").size(), std::size_t{1});
    QCOMPARE(db.get_mcq_cards("Math", "Docs").size(), std::size_t{2});
    // With no subject, no topic and a limit of 1, only one of the two quiz cards is returned.
    QCOMPARE(db.get_mcq_cards(std::nullopt, std::nullopt, 1).size(), std::size_t{1});
    // The first increment on a fresh card returns 1.
    QCOMPARE(db.increment_card_study_count(text), std::int64_t{1});

    // Two scores for the same card and the same further arguments average to (60 + 90) / 2 = 75
    // and make a single stats row.
    db.update_part_stats(text, 0, 2, 60.0);
    db.update_part_stats(text, 0, 2, 90.0);
    QCOMPARE(db.get_part_stats(text, 0, 2)->average_score, 75.0);
    QCOMPARE(db.get_all_part_stats_for_card(text, 2).size(), std::size_t{1});

    const std::int64_t run =
        db.create_mcq_history("Quiz", 3, 2, 1, nlohmann::ordered_json::array());
    QCOMPARE(db.list_mcq_history().front().id, run);
    QVERIFY(!db.list_mcq_history().front().questions_json);

    const std::int64_t session = db.create_session("study", 5, std::nullopt, true);
    db.record_eye_tracking_event(session, "distraction", "looked away");
    db.record_eye_tracking_event(session, "distraction");
    // Both recorded events count as distractions once the session ends, for a total of 2.
    db.end_session(session, "", 50.0, false, 10);
    QCOMPARE(fixture.store.get_session(session)->total_distractions, std::int64_t{2});
    // An event's details are stored as a JSON object in gaze_direction. An event without details
    // leaves no text there.
    sql::Statement gaze(fixture.store.connection(),
                        "SELECT gaze_direction FROM eye_tracking_events ORDER BY id");
    QVERIFY(gaze.step());
    QCOMPARE(sql::Row(gaze).opt_text(), std::optional<std::string>(R"({"details":"looked away"})"));
    QVERIFY(gaze.step());
    QCOMPARE(sql::Row(gaze).opt_text(), std::optional<std::string>());

    // Picks the id of the first habit that is not automated, or 0 when there is none.
    const std::int64_t manual = [&] {
        for (const Habit& habit : db.list_habits()) {
            if (!habit.is_automated) return habit.id;
        }
        return std::int64_t{0};
    }();
    // Completing a manual habit leaves the total XP at 0.
    db.complete_manual_habit(manual);
    QCOMPARE(db.get_total_xp(), std::int64_t{0});
}

KESTROVA_TEST(GUIDatabaseStatisticsTest);
#include "test_gui_database_statistics.moc"
