// XP and streak rows, study-time totals, per-part results, missions and the
// multiple-choice history.
#include <QTest>

#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::PinnedClock;
using kestrova::test::ScopedTimeZone;
using kestrova::test::TempDatabase;

namespace {

// A store whose only missions are the ones a test inserts.
std::int64_t add_mission(TempDatabase& store, const std::string& action_type, std::int64_t target,
                         std::int64_t current, bool completed, bool automated = true,
                         std::int64_t reward = 25) {
    // The six placeholders are bound in order to action_type, target, current, completed,
    // automated and reward. Name, description and icon are fixed, because no test reads them.
    sql::Statement(store.raw(),
                   "INSERT INTO habits (name, description, icon, action_type, target_value, "
                   "current_value, completed, is_automated, xp_reward) "
                   "VALUES ('m', '', 'bolt', ?, ?, ?, ?, ?, ?)")
        .bind(action_type, target, current, completed, automated, reward)
        .run();
    // Read on the same connection right after the insert, so it is the id of the row just added.
    return sql::last_insert_id(store.raw());
}

// Searches the listed missions linearly. An unknown id gives a default Habit instead of failing,
// so a lookup of a missing id shows up as wrong field values.
Habit mission(TempDatabase& store, std::int64_t id) {
    for (const Habit& habit : store->list_habits()) {
        if (habit.id == id) return habit;
    }
    return {};
}

// The pinned clock is moved first, so the session is created at `at`. The clock stays there
// afterwards, which is why callers move it again before querying time-relative totals.
std::int64_t completed_session(TempDatabase& store, PinnedClock& clock, clock::TimePoint at,
                               std::int64_t seconds,
                               std::optional<std::int64_t> subject = std::nullopt) {
    clock.move_to(at);
    const auto id = store->create_session("study", 30, subject);
    store->complete_session(id, seconds);
    return id;
}

}  // namespace

class ProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void get_streak_creates_the_row_once();
    void xp_goes_to_the_global_row();
    void update_streak_adds_xp_by_row_kind();
    void daily_goal_is_stored_on_the_global_row();
    void habit_progress_data();
    void habit_progress();
    void habit_progress_touches_only_automated_missions_of_the_type();
    void manual_completion_pays_nothing();
    void part_stats_accumulate();
    void mcq_history_data();
    void mcq_history();
    void mcq_history_lists_newest_first_up_to_the_limit();
    void study_time_counts_completed_sessions();
    void heatmap_rounds_minutes_down_per_day();
};

// get_streak creates rows lazily. The first call with no subject inserts the global row with
// defaults (goal 100, level 1), and later calls return that same row. A subject gets a separate
// row, created on its first read in the same way.
void ProgressTest::get_streak_creates_the_row_once() {
    TempDatabase store;
    QCOMPARE(store.rows("streaks"), 0);
    const StreakRecord created = store->get_streak();
    QVERIFY(created.id > 0);
    QVERIFY(!created.subject_id);
    QCOMPARE(created.current_streak, 0);
    QCOMPARE(created.longest_streak, 0);
    QVERIFY(!created.last_study_date);
    QCOMPARE(created.total_xp, 0);
    QCOMPARE(created.daily_xp, 0);
    QCOMPARE(created.daily_xp_goal, 100);
    QCOMPARE(created.level, 1);
    QCOMPARE(store->get_streak().id, created.id);
    QCOMPARE(store.rows("streaks"), 1);

    const auto subject = store->create_subject("Math");
    const StreakRecord of_subject = store->get_streak(subject);
    QVERIFY(of_subject.id != created.id);
    QCOMPARE(of_subject.subject_id.value(), subject);
    QCOMPARE(store->get_streak(subject).id, of_subject.id);
    QCOMPARE(store.rows("streaks"), 2);
}

// add_xp always credits the global row, even after a subject row exists: 50 + 30 + 20 gives 100
// total and 100 daily there, while the subject row stays at 0.
void ProgressTest::xp_goes_to_the_global_row() {
    TempDatabase store;
    // XP paid before anything read the streak is kept: the row is made for it.
    store->add_xp(50);
    QCOMPARE(store.rows("streaks"), 1);
    const auto subject = store->create_subject("Math");
    store->get_streak(subject);
    store->add_xp(30);
    store->add_xp(20);
    QCOMPARE(store->get_streak().total_xp, 100);
    QCOMPARE(store->get_streak().daily_xp, 100);
    QCOMPARE(store->get_streak(subject).total_xp, 0);
    QCOMPARE(store.rows("streaks"), 2);
}

// update_streak creates a missing row. Its XP argument goes to total_xp for both kinds of row but
// to daily_xp only on the global row: global 40/40, subject 15/0. The third call passes no XP, so
// it overwrites the counts and date but keeps the 40.
void ProgressTest::update_streak_adds_xp_by_row_kind() {
    TempDatabase store;
    const auto subject = store->create_subject("Math");
    // No row read yet for either: the first update makes them.
    store->update_streak(std::nullopt, 3, 7, "2024-05-01", 40);
    store->update_streak(subject, 2, 2, "2024-05-02", 15);
    store->update_streak(std::nullopt, 4, 7, "2024-05-02");

    const StreakRecord global = store->get_streak();
    QCOMPARE(global.current_streak, 4);
    QCOMPARE(global.longest_streak, 7);
    QCOMPARE(global.last_study_date.value(), std::string("2024-05-02"));
    QCOMPARE(global.total_xp, 40);
    QCOMPARE(global.daily_xp, 40);
    const StreakRecord local = store->get_streak(subject);
    QCOMPARE(local.current_streak, 2);
    QCOMPARE(local.total_xp, 15);
    QCOMPARE(local.daily_xp, 0);
}

// The goal is written to the global row, which is created if absent. A second call overwrites it
// in place, so the row count stays at 1.
void ProgressTest::daily_goal_is_stored_on_the_global_row() {
    TempDatabase store;
    store->update_daily_xp_goal(250);
    QCOMPARE(store.rows("streaks"), 1);
    QCOMPARE(store->get_streak().daily_xp_goal, 250);
    store->update_daily_xp_goal(80);
    QCOMPARE(store->get_streak().daily_xp_goal, 80);
    QCOMPARE(store.rows("streaks"), 1);
}

void ProgressTest::habit_progress_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("new_current");
    QTest::addColumn<bool>("new_completed");
    QTest::addColumn<int>("xp_paid");

    QTest::newRow("partial step") << 3 << 0 << false << 1 << 1 << false << 0;
    QTest::newRow("exactly reaches the target") << 3 << 1 << false << 2 << 3 << true << 25;
    // 2 + 5 = 7 is capped at the target 3, and add_mission's default reward of 25 is paid once.
    QTest::newRow("overshoot is capped, paid once") << 3 << 2 << false << 5 << 3 << true << 25;
    QTest::newRow("already complete pays nothing") << 3 << 3 << true << 1 << 3 << true << 0;
    // 30 + 60 = 90 is capped at the target 45, which completes the mission in a single step.
    QTest::newRow("minutes in one step") << 45 << 30 << false << 60 << 45 << true << 25;
}

void ProgressTest::habit_progress() {
    QFETCH(int, target);
    QFETCH(int, current);
    QFETCH(bool, completed);
    QFETCH(int, increment);
    QFETCH(int, new_current);
    QFETCH(bool, new_completed);
    QFETCH(int, xp_paid);

    TempDatabase store;
    // The seeded missions are removed so that only the inserted row can match "test_action".
    store.exec("DELETE FROM habits");
    const auto id = add_mission(store, "test_action", target, current, completed);
    store->get_streak();
    // The 10 XP already on the row shows that a reward is added to the existing XP rather than
    // replacing it.
    store->add_xp(10);

    store->update_habit_progress("test_action", increment);

    const Habit habit = mission(store, id);
    QCOMPARE(habit.current_value, new_current);
    QCOMPARE(habit.completed, new_completed);
    QCOMPARE(store->get_streak().total_xp, 10 + xp_paid);
    QCOMPARE(store->get_streak().daily_xp, 10 + xp_paid);

    // Advancing again never pays a second time.
    store->update_habit_progress("test_action", increment);
    QCOMPARE(store->get_streak().total_xp, 10 + xp_paid);
    // The cap still holds after the second increment, whatever the first step reached.
    QVERIFY(mission(store, id).current_value <= target);
}

void ProgressTest::habit_progress_touches_only_automated_missions_of_the_type() {
    TempDatabase store;
    store.exec("DELETE FROM habits");
    // Starting at 1 of 2, the default increment of 1 completes this mission and pays its 10.
    const auto first = add_mission(store, "review_cards", 2, 1, false, true, 10);
    // This one goes from 0 to 1 of 5, so it is not completed and earns nothing.
    const auto second = add_mission(store, "review_cards", 5, 0, false, true, 20);
    // Manual missions are skipped even when the action type matches, so its 99 is never paid.
    const auto manual = add_mission(store, "review_cards", 1, 0, false, false, 99);
    const auto other = add_mission(store, "peak_focus", 1, 0, false, true, 40);
    store->get_streak();

    store->update_habit_progress("review_cards");
    QVERIFY(mission(store, first).completed);
    QCOMPARE(mission(store, second).current_value, 1);
    QCOMPARE(mission(store, manual).current_value, 0);
    QCOMPARE(mission(store, other).current_value, 0);
    // Only the first mission's 10 is paid. The manual row and the peak_focus row are untouched.
    QCOMPARE(store->get_streak().total_xp, 10);

    const auto before = store->list_habits();
    store->update_habit_progress("nobody_has_this", 3);
    const auto after = store->list_habits();
    QCOMPARE(after.size(), before.size());
    // Comparing by index relies on list_habits returning the rows in the same order on both calls.
    for (size_t i = 0; i < after.size(); ++i)
        QCOMPARE(after[i].current_value, before[i].current_value);
    QCOMPARE(store->get_streak().total_xp, 10);
}

// complete_manual_habit sets current_value to the target (1 to 4, 0 to 2) and marks the mission
// completed, but pays no XP for either kind.
void ProgressTest::manual_completion_pays_nothing() {
    TempDatabase store;
    store.exec("DELETE FROM habits");
    const auto manual = add_mission(store, "manual", 4, 1, false, false, 50);
    const auto automated = add_mission(store, "peak_focus", 2, 0, false, true, 50);
    store->get_streak();
    store->complete_manual_habit(manual);
    store->complete_manual_habit(automated);  // does not look at the kind either
    QCOMPARE(mission(store, manual).current_value, 4);
    QVERIFY(mission(store, manual).completed);
    QCOMPARE(mission(store, automated).current_value, 2);
    QCOMPARE(store->get_streak().total_xp, 0);
}

// Part statistics are kept per card, part index and part count, so the (0, 2) entry is separate
// from the (0, 3) entry. No row exists before the first update, so the first read gives nullopt.
void ProgressTest::part_stats_accumulate() {
    PinnedClock clock(2024, 5, 1, 8, 0);
    TempDatabase store;
    const auto card =
        store->create_card(store->create_topic(store->create_subject("S"), "T"), "c", "x");
    QVERIFY(!store->get_part_stats(card, 0, 3));
    store->update_part_stats(card, 1, 3, 60.0);
    clock.move_to(clock::make_local(2024, 5, 2, 8, 0));
    store->update_part_stats(card, 1, 3, 90.0);
    store->update_part_stats(card, 0, 3, 40.0);
    store->update_part_stats(card, 0, 2, 10.0);  // another cut of the same document

    // Two updates, 60 then 90: times 2, last 90, average (60 + 90) / 2 = 75, highest 90.
    // last_studied_at is the pinned time of the later update, written with microseconds.
    const PartStats stats = store->get_part_stats(card, 1, 3).value();
    QCOMPARE(stats.times_studied, 2);
    QCOMPARE(stats.last_score, 90.0);
    QCOMPARE(stats.average_score, 75.0);
    QCOMPARE(stats.highest_score, 90.0);
    QCOMPARE(stats.last_studied_at, std::string("2024-05-02T08:00:00.000000"));

    // Only the parts recorded with a count of 3 are listed, in part-index order. The (0, 2) entry
    // is left out.
    const auto all = store->get_all_part_stats_for_card(card, 3);
    QCOMPARE(all.size(), size_t(2));
    QCOMPARE(all[0].part_index, 0);
    QCOMPARE(all[0].average_score, 40.0);
    QCOMPARE(all[1].part_index, 1);
    QCOMPARE(store->get_all_part_stats_for_card(card, 2).size(), size_t(1));

    store->update_part_stats(card, 1, 3, 30.0);
    const PartStats third = store->get_part_stats(card, 1, 3).value();
    // After the third score the average is (60 + 90 + 30) / 3 = 60, while the highest stays 90.
    QCOMPARE(third.average_score, 60.0);
    QCOMPARE(third.highest_score, 90.0);
    QCOMPARE(third.last_score, 30.0);
}

void ProgressTest::mcq_history_data() {
    QTest::addColumn<QByteArray>("questions");  // JSON text, or empty for none
    QTest::addColumn<QVariant>("stored");       // invalid: stored as null
    QTest::newRow("none") << QByteArray() << QVariant();
    // An empty JSON list is stored as null, the same as passing no questions.
    QTest::newRow("empty list") << QByteArray("[]") << QVariant();
    // The stored text must match the compact input byte for byte. ordered_json keeps keys in their
    // insertion order, so dumping it reproduces the same text.
    QTest::newRow("questions")
        << QByteArray(R"([{"question":"2+2?","options":["3","4"],"correct":[1]}])")
        << QVariant(QByteArray(R"([{"question":"2+2?","options":["3","4"],"correct":[1]}])"));
}

void ProgressTest::mcq_history() {
    QFETCH(QByteArray, questions);
    QFETCH(QVariant, stored);
    TempDatabase store;
    // Only non-empty text is parsed; the "none" row passes nullopt.
    const std::optional<nlohmann::ordered_json> list =
        questions.isEmpty() ? std::nullopt
                            : std::optional(nlohmann::ordered_json::parse(questions.toStdString()));
    const auto id = store->create_mcq_history("Quiz", 5, 3, 2, list);
    // front() is the only entry, since each data row uses a fresh store.
    const McqHistory entry = store->list_mcq_history().front();
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.title, std::string("Quiz"));
    QCOMPARE(entry.total_questions, 5);
    QCOMPARE(entry.correct_answers, 3);
    QCOMPARE(entry.incorrect_answers, 2);
    if (stored.isValid()) {
        QCOMPARE(entry.questions_json.value(), stored.toByteArray().toStdString());
    } else {
        QVERIFY(!entry.questions_json);
    }
}

// second and third share a timestamp because the clock does not move between them, yet third comes
// first: ties go to the row inserted later. The limit of 2 cuts off first, and the default
// listing, which has no limit here, ends with it.
void ProgressTest::mcq_history_lists_newest_first_up_to_the_limit() {
    PinnedClock clock(2024, 5, 1, 8, 0);
    TempDatabase store;
    const auto first = store->create_mcq_history("first", 1, 1, 0);
    clock.move_to(clock::make_local(2024, 5, 2, 8, 0));
    const auto second = store->create_mcq_history("second", 1, 0, 1);
    const auto third = store->create_mcq_history("third", 1, 0, 1);
    const auto history = store->list_mcq_history(2);
    QCOMPARE(history.size(), size_t(2));
    QCOMPARE(history[0].id, third);
    QCOMPARE(history[1].id, second);
    QCOMPARE(store->list_mcq_history().back().id, first);
}

void ProgressTest::study_time_counts_completed_sessions() {
    // UTC is set so the pinned local times map directly onto the calendar days used by the
    // seven-day window.
    ScopedTimeZone zone("UTC");
    PinnedClock clock(2024, 5, 10, 12, 0);
    TempDatabase store;
    const auto math = store->create_subject("Math");
    QCOMPARE(store->get_total_study_time(), 0);
    completed_session(store, clock, clock::make_local(2024, 4, 1, 9, 0), 600, math);
    completed_session(store, clock, clock::make_local(2024, 5, 9, 9, 0), 300, math);
    completed_session(store, clock, clock::make_local(2024, 5, 10, 9, 0), 120);
    store->create_session("study", 30, math);  // running: not counted
    // completed_session left the clock at 09:00; noon restores the "now" the window is measured
    // from.
    clock.move_to(clock::make_local(2024, 5, 10, 12, 0));

    // Only completed sessions count: 600 + 300 + 120 = 1020. The last 7 days drop the April
    // session, giving 300 + 120 = 420. Math alone gives 600 + 300 = 900, and Math within 7 days
    // gives 300.
    QCOMPARE(store->get_total_study_time(), 1020);
    QCOMPARE(store->get_total_study_time(7), 420);
    QCOMPARE(store->get_total_study_time(std::nullopt, math), 900);
    QCOMPARE(store->get_total_study_time(7, math), 300);
}

void ProgressTest::heatmap_rounds_minutes_down_per_day() {
    PinnedClock clock(2024, 5, 10, 12, 0);
    TempDatabase store;
    completed_session(store, clock, clock::make_local(2024, 5, 9, 9, 0), 100);
    completed_session(store, clock, clock::make_local(2024, 5, 9, 17, 0), 59);
    completed_session(store, clock, clock::make_local(2024, 5, 10, 9, 0), 3600);
    clock.move_to(clock::make_local(2024, 5, 10, 10, 0));
    store->create_session("study", 30);  // not completed

    const ActivityHeatmap heatmap = store->get_activity_heatmap();
    QCOMPARE(heatmap.size(), size_t(2));
    // The day's seconds are summed before rounding down. Rounding each session first would give 1
    // + 0 = 1, not 2.
    QCOMPARE(heatmap.at("2024-05-09").minutes, 2);  // 159 seconds
    QCOMPARE(heatmap.at("2024-05-09").sessions, 2);
    QCOMPARE(heatmap.at("2024-05-10").minutes, 60);
    QCOMPARE(heatmap.at("2024-05-10").sessions, 1);
}

KESTROVA_TEST(ProgressTest);
#include "test_progress.moc"
