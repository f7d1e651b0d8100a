// Sessions and the running row, recall attempts, and the activity tables (block
// list, planned sessions, eye tracking, calibration, notifications).
#include <QTest>

#include "database/db_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::error_of;
using kestrova::test::PinnedClock;
using kestrova::test::ScopedTimeZone;
using kestrova::test::TempDatabase;

namespace {

// Drives the session store against a fresh TempDatabase in every test, with PinnedClock fixing the
// stamps the store writes and ScopedTimeZone fixing the local zone wherever day boundaries matter.
// Each test builds rows through the store API and moves the pinned clock between steps, which
// controls every created_at and therefore every newest-first order. It then checks the results
// through the store's getters, or through raw SQL with store.text and store.rows. The data-driven
// tests pair a _data slot that declares columns and rows with a body that reads each row back
// through QFETCH. The ids_of helper reduces a session list to its ids, so that one QCOMPARE can
// check both membership and order.
std::vector<std::int64_t> ids_of(const std::vector<Session>& sessions) {
    std::vector<std::int64_t> ids;
    for (const Session& session : sessions) ids.push_back(session.id);
    return ids;
}

// Creates a session that started at the given local time.
std::int64_t session_at(TempDatabase& store, PinnedClock& clock, clock::TimePoint at,
                        std::optional<std::int64_t> subject = std::nullopt,
                        bool eye_tracking = false) {
    // Moving the clock first is what gives the session its start time. The clock is left at `at`,
    // so callers move it back to "now" before listing anything.
    clock.move_to(at);
    return store->create_session("study", 30, subject, std::nullopt, eye_tracking);
}

}  // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class SessionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void running_row_follows_the_newest_session();
    void session_without_subject_has_no_names();
    void complete_session_aggregates_data();
    void complete_session_aggregates();
    void complete_session_clears_any_running_row();
    void penalty_goes_to_the_running_session_only();
    void output_is_stored();
    void list_sessions_window_subject_and_limit();
    void window_includes_the_whole_cutoff_day_data();
    void window_includes_the_whole_cutoff_day();
    void eye_tracking_sessions_of_the_window();
    void recall_score_is_adjusted_by_the_penalty_data();
    void recall_score_is_adjusted_by_the_penalty();
    void recall_attempts_filter_and_order();
    void recall_history_lists_a_cards_attempts_newest_first();
    void recall_attempt_for_a_missing_card_fails_cleanly();
    void blocked_items();
    void schedule_lists_upcoming_entries();
    void eye_tracking_events_store_gaze_as_json();
    void pruning_keeps_recent_events();
    void calibration_profiles();
    void notifications_are_logged();
};

void SessionsTest::running_row_follows_the_newest_session() {
    PinnedClock clock(2024, 5, 1, 9, 0);
    TempDatabase store;
    const auto subject = store->create_subject("Chemistry");
    const auto topic = store->create_topic(subject, "Acids");
    // On a fresh database the running row is id 1. Its timer end is the start plus the planned
    // minutes: 09:00 plus 45 gives 09:45.
    const auto first = store->create_session("study", 45, subject, topic, true);

    ActiveSession active = store->get_active_session().value();
    QCOMPARE(active.id, 1);
    QCOMPARE(active.session_id, first);
    QCOMPARE(active.started_at, std::string("2024-05-01T09:00:00.000000"));
    QCOMPARE(active.timer_end_at, std::string("2024-05-01T09:45:00.000000"));
    QCOMPARE(active.penalty_seconds, 0);
    QCOMPARE(active.session_type, std::string("study"));
    QCOMPARE(active.planned_duration_minutes, 45);
    QVERIFY(active.eye_tracking_enabled);
    QCOMPARE(active.subject_name.value(), std::string("Chemistry"));
    QCOMPARE(active.topic_name.value(), std::string("Acids"));

    // A second session replaces the running row instead of adding one. The row count stays 1, and
    // the first session is left uncompleted rather than closed.
    clock.move_to(clock::make_local(2024, 5, 1, 10, 0));
    const auto second = store->create_session("review", 10);
    active = store->get_active_session().value();
    QCOMPARE(active.session_id, second);
    QCOMPARE(active.started_at, std::string("2024-05-01T10:00:00.000000"));
    QCOMPARE(store.rows("active_session"), 1);
    QVERIFY(!store->get_session(first)->completed);
}

void SessionsTest::session_without_subject_has_no_names() {
    TempDatabase store;
    const Session session = store->get_session(store->create_session("review", 30)).value();
    QVERIFY(!session.subject_id);
    QVERIFY(!session.subject_name);
    QVERIFY(!session.topic_name);
    QVERIFY(!session.eye_tracking_enabled);
    QVERIFY(!session.completed);
    QVERIFY(!session.ended_at);
    QCOMPARE(session.distraction_count, 0);
    // Looking up an id that was never created yields an empty optional, not an error.
    QVERIFY(!store->get_session(999));
}

void SessionsTest::complete_session_aggregates_data() {
    QTest::addColumn<int>("logged_distractions");
    QTest::addColumn<int>("given_distractions");
    QTest::addColumn<QVariant>("focus");  // invalid: not given
    QTest::addColumn<int>("total_distractions");
    QTest::addColumn<double>("avg_focus_score");

    // These rows show where total_distractions comes from. Logged "distraction" events decide it
    // whenever there are any, and the caller's count is used only when none were logged. For
    // example, 2 logged and 5 given gives 2.
    QTest::newRow("caller's count when nothing logged") << 0 << 4 << QVariant(85.0) << 4 << 85.0;
    QTest::newRow("logged events win") << 3 << 0 << QVariant(70.0) << 3 << 70.0;
    QTest::newRow("logged events win over a count") << 2 << 5 << QVariant(70.0) << 2 << 70.0;
    QTest::newRow("focus 0 averages as 100") << 0 << 0 << QVariant(0.0) << 0 << 100.0;
    QTest::newRow("no focus averages as 100") << 0 << 0 << QVariant() << 0 << 100.0;
}

void SessionsTest::complete_session_aggregates() {
    QFETCH(int, logged_distractions);
    QFETCH(int, given_distractions);
    QFETCH(QVariant, focus);
    QFETCH(int, total_distractions);
    QFETCH(double, avg_focus_score);

    PinnedClock clock(2024, 5, 1, 9, 0);
    TempDatabase store;
    const auto id = store->create_session("study", 30);
    // Each logged distraction carries a 2.0 second duration. Only the number of these events
    // matters for the total.
    for (int i = 0; i < logged_distractions; ++i)
        store->log_eye_tracking_event(id, "distraction", 2.0);
    store->log_eye_tracking_event(id, "looked_back");  // other types do not count
    // An invalid QVariant becomes nullopt, so complete_session is called exactly as if no focus
    // were passed.
    const std::optional<double> focus_value =
        focus.isValid() ? std::optional(focus.toDouble()) : std::nullopt;

    // ended_at comes from the pinned clock, 09:31. The 1860 seconds (31 minutes) is stored from
    // the argument, not computed from the two stamps.
    clock.move_to(clock::make_local(2024, 5, 1, 9, 31));
    store->complete_session(id, 1860, 1700, 160, focus_value, given_distractions, 12);

    const Session session = store->get_session(id).value();
    QVERIFY(session.completed);
    QCOMPARE(session.ended_at.value(), std::string("2024-05-01T09:31:00.000000"));
    QCOMPARE(session.actual_duration_seconds.value(), 1860);
    QCOMPARE(session.active_seconds.value(), 1700);
    QCOMPARE(session.idle_seconds.value(), 160);
    QCOMPARE(session.focus_percentage, focus_value);  // stored as given, also 0 or none
    QCOMPARE(session.distraction_count, given_distractions);
    QCOMPARE(session.penalty_seconds, 12);
    QCOMPARE(session.total_distractions, total_distractions);
    QCOMPARE(session.avg_focus_score, avg_focus_score);
    // total_active_seconds mirrors the active seconds passed in, 1700.
    QCOMPARE(session.total_active_seconds, 1700);
    // Completing the running session also removes the running row.
    QVERIFY(!store->get_active_session());
}

void SessionsTest::complete_session_clears_any_running_row() {
    TempDatabase store;
    const auto old = store->create_session("study", 30);
    store->create_session("study", 30);  // now the running one
    // Here the session completed is not the running one, yet the running row is still removed.
    // Only a duration is given, and active and idle seconds are then stored as 0.
    store->complete_session(old, 60);
    QCOMPARE(store.rows("active_session"), 0);
    const Session completed = store->get_session(old).value();
    QCOMPARE(completed.active_seconds.value(), 0);
    QCOMPARE(completed.idle_seconds.value(), 0);
}

void SessionsTest::penalty_goes_to_the_running_session_only() {
    TempDatabase store;
    const auto old = store->create_session("study", 30);
    const auto running = store->create_session("study", 30);
    store->add_session_penalty(running, 5);
    store->add_session_penalty(running, 7);
    // A penalty aimed at a session that is not running leaves the running row untouched. That row
    // keeps 5 + 7 = 12.
    store->add_session_penalty(old, 100);
    QCOMPARE(store->get_active_session()->penalty_seconds, 12);
    QCOMPARE(store->get_session(running)->penalty_seconds, 0);  // the running row keeps it
}

void SessionsTest::output_is_stored() {
    TempDatabase store;
    const auto id = store->create_session("study", 30);
    // Saving output also marks the session as having submitted output.
    store->update_session_output(id, "What I remembered");
    const Session session = store->get_session(id).value();
    QVERIFY(session.output_submitted);
    QCOMPARE(session.output_content.value(), std::string("What I remembered"));
}

void SessionsTest::list_sessions_window_subject_and_limit() {
    // UTC keeps the local times and the day cutoffs used by the window filter identical.
    ScopedTimeZone zone("UTC");
    PinnedClock clock(2024, 5, 10, 12, 0);
    TempDatabase store;
    const auto math = store->create_subject("Math");
    const auto old = session_at(store, clock, clock::make_local(2024, 5, 1, 8, 0), math);
    const auto recent = session_at(store, clock, clock::make_local(2024, 5, 9, 8, 0));
    const auto today = session_at(store, clock, clock::make_local(2024, 5, 10, 11, 0), math);
    // session_at left the clock at 11:00. It is moved back to 12:00 so the window is measured from
    // the intended now.
    clock.move_to(clock::make_local(2024, 5, 10, 12, 0));

    // The sessions come back newest first by start time. The subject filter, the day window and
    // the limit are the second, third and fourth arguments, and they can be combined.
    QCOMPARE(ids_of(store->list_sessions()), (std::vector<std::int64_t>{today, recent, old}));
    QCOMPARE(ids_of(store->list_sessions(math)), (std::vector<std::int64_t>{today, old}));
    // A 3-day window from May 10 keeps May 9 and May 10 but drops May 1.
    QCOMPARE(ids_of(store->list_sessions(std::nullopt, 3)),
             (std::vector<std::int64_t>{today, recent}));
    QCOMPARE(ids_of(store->list_sessions(math, 3)), (std::vector<std::int64_t>{today}));
    // A limit of 2 keeps the two newest sessions, with no window.
    QCOMPARE(ids_of(store->list_sessions(std::nullopt, std::nullopt, 2)),
             (std::vector<std::int64_t>{today, recent}));
    // Listed sessions carry the subject's name, not only its id.
    const Session named = store->list_sessions(math).front();
    QCOMPARE(named.subject_name.value(), std::string("Math"));
}

void SessionsTest::window_includes_the_whole_cutoff_day_data() {
    QTest::addColumn<QByteArray>("zone");
    // Running under zones east and west of UTC checks that the cutoff is taken in local time.
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo");
    QTest::newRow("west of UTC") << QByteArray("America/New_York");
}

void SessionsTest::window_includes_the_whole_cutoff_day() {
    QFETCH(QByteArray, zone);
    ScopedTimeZone local(zone.constData());
    PinnedClock clock(2024, 5, 10, 12, 0);
    TempDatabase store;
    // With now at May 10 12:00 and a 1-day window, a session at 00:01 on May 9 must be included. A
    // plain 24-hour cutoff would begin at May 9 12:00 and miss it, so the window starts at local
    // midnight of the cutoff day. May 8 falls outside.
    const auto early_yesterday = session_at(store, clock, clock::make_local(2024, 5, 9, 0, 1));
    const auto two_days_ago = session_at(store, clock, clock::make_local(2024, 5, 8, 9, 0));
    clock.move_to(clock::make_local(2024, 5, 10, 12, 0));
    const auto listed = ids_of(store->list_sessions(std::nullopt, 1));
    QCOMPARE(listed, std::vector<std::int64_t>{early_yesterday});
    // The two ids differ, so the single-element comparison above really excludes the May 8
    // session.
    QVERIFY(two_days_ago != early_yesterday);
}

void SessionsTest::eye_tracking_sessions_of_the_window() {
    ScopedTimeZone zone("UTC");
    PinnedClock clock(2024, 5, 10, 12, 0);
    TempDatabase store;
    const auto math = store->create_subject("Math");
    session_at(store, clock, clock::make_local(2024, 5, 1, 8, 0), math, true);  // too old
    const auto tracked = session_at(store, clock, clock::make_local(2024, 5, 8, 8, 0), math, true);
    session_at(store, clock, clock::make_local(2024, 5, 9, 8, 0), math, false);
    const auto newest =
        session_at(store, clock, clock::make_local(2024, 5, 10, 8, 0), std::nullopt, true);
    clock.move_to(clock::make_local(2024, 5, 10, 12, 0));

    // Only sessions with eye tracking enabled that fall inside the default window are returned,
    // newest first. May 1 is outside, and the May 9 session is untracked. subject_id is filled
    // even though the name is not joined.
    const std::vector<Session> sessions = store->get_sessions_with_eye_tracking();
    QCOMPARE(ids_of(sessions), (std::vector<std::int64_t>{newest, tracked}));
    QCOMPARE(sessions.back().subject_id.value(), math);
    QVERIFY(!sessions.back().subject_name);  // session columns only
}

void SessionsTest::recall_score_is_adjusted_by_the_penalty_data() {
    QTest::addColumn<double>("score");
    QTest::addColumn<double>("penalty");
    QTest::addColumn<double>("final_score");
    QTest::newRow("no penalty") << 80.0 << 0.0 << 80.0;
    // final_adjusted_score is the score reduced by the penalty as a percentage of itself and
    // clamped at zero. 80 with 25 gives 60, and 80 with 150 would be -40, clamped to 0.
    QTest::newRow("quarter off") << 80.0 << 25.0 << 60.0;
    QTest::newRow("never below zero") << 80.0 << 150.0 << 0.0;
    QTest::newRow("whole penalty") << 45.0 << 100.0 << 0.0;
}

void SessionsTest::recall_score_is_adjusted_by_the_penalty() {
    QFETCH(double, score);
    QFETCH(double, penalty);
    QFETCH(double, final_score);
    TempDatabase store;
    const auto card =
        store->create_card(store->create_topic(store->create_subject("S"), "T"), "c", "x");
    const auto session = store->create_session("study", 30);
    const auto id = store->create_recall_attempt(session, card, "free_recall", "my answer");
    // The arguments are score, recalled points, missed points, feedback, quality rating and
    // penalty.
    store->update_recall_score(id, score, {"ATP", "ADP"}, {}, "Good", 4, penalty);

    const RecallAttempt attempt = store->get_recall_attempts(card).front();
    QCOMPARE(attempt.id, id);
    QCOMPARE(attempt.score.value(), score);
    QCOMPARE(attempt.focus_penalty.value(), penalty);
    QCOMPARE(attempt.final_adjusted_score.value(), final_score);
    QCOMPARE(attempt.key_points_recalled, (std::vector<std::string>{"ATP", "ADP"}));
    QVERIFY(attempt.key_points_missed.empty());
    QCOMPARE(attempt.ai_feedback.value(), std::string("Good"));
    QCOMPARE(attempt.quality_rating.value(), 4);
    QCOMPARE(attempt.user_response, std::string("my answer"));
    // An empty missed list is stored as the JSON text "[]", not as NULL.
    QCOMPARE(store.text("SELECT key_points_missed FROM recall_attempts").value(),
             std::string("[]"));
}

void SessionsTest::recall_attempts_filter_and_order() {
    PinnedClock clock(2024, 5, 1, 9, 0);
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto card_a = store->create_card(topic, "a", "x");
    const auto card_b = store->create_card(topic, "b", "x");
    const auto s1 = store->create_session("study", 30);
    const auto s2 = store->create_session("study", 30);
    const auto first = store->create_recall_attempt(s1, card_a, "free", "1");
    clock.move_to(clock::make_local(2024, 5, 1, 9, 5));
    const auto second = store->create_recall_attempt(s2, card_a, "free", "2");
    // second and third share the 09:05 stamp.
    const auto third = store->create_recall_attempt(s2, card_b, "free", "3");  // same second

    const auto ids = [](const std::vector<RecallAttempt>& attempts) {
        std::vector<std::int64_t> out;
        for (const auto& attempt : attempts) out.push_back(attempt.id);
        return out;
    };
    // Attempts are newest first. When two share a stamp, the higher id comes first, so third
    // precedes second. The card and session filters are the first two arguments, and they combine.
    QCOMPARE(ids(store->get_recall_attempts()), (std::vector<std::int64_t>{third, second, first}));
    QCOMPARE(ids(store->get_recall_attempts(card_a)), (std::vector<std::int64_t>{second, first}));
    QCOMPARE(ids(store->get_recall_attempts(std::nullopt, s2)),
             (std::vector<std::int64_t>{third, second}));
    QCOMPARE(ids(store->get_recall_attempts(card_a, s1)), (std::vector<std::int64_t>{first}));
    // An attempt that was never scored has no score and an empty recalled list.
    const RecallAttempt unscored = store->get_recall_attempts(card_b).front();
    QVERIFY(!unscored.score);
    QVERIFY(unscored.key_points_recalled.empty());
}

void SessionsTest::recall_history_lists_a_cards_attempts_newest_first() {
    PinnedClock clock(2024, 5, 1, 9, 0);
    TempDatabase store;
    const auto topic = store->create_topic(store->create_subject("S"), "T");
    const auto card = store->create_card(topic, "a", "x", "study_text");
    const auto other = store->create_card(topic, "b", "x", "study_text");
    const auto session = store->create_session("study", 30);
    const auto first = store->create_recall_attempt(session, card, "study_session", "one");
    // This attempt is scored with no recalled points and two missed ones. The missed list must
    // come back in the same order.
    store->update_recall_score(first, 40, {}, {"ATP", "Krebs cycle"}, "", 1);
    // This attempt belongs to another card, so it must not appear in this card's history.
    store->create_recall_attempt(session, other, "study_session", "elsewhere");
    // A day later, two attempts share one stamp. Only the last of them is scored.
    clock.move_to(clock::make_local(2024, 5, 2, 9, 0));
    const auto unscored = store->create_recall_attempt(session, card, "study_session", "two");
    const auto last = store->create_recall_attempt(session, card, "study_session", "three");
    store->update_recall_score(last, 85.5, {"ATP"}, {}, "", 4);

    const auto history = store->get_recall_history(card);
    QCOMPARE(history.size(), std::size_t(3));
    QCOMPARE(history[0].id, last);  // same second as `unscored`: the later row first
    QCOMPARE(history[0].score, std::optional<double>(85.5));
    QVERIFY(history[0].key_points_missed.empty());
    QCOMPARE(history[1].id, unscored);
    QVERIFY(!history[1].score);
    QCOMPARE(history[2].id, first);
    QCOMPARE(history[2].key_points_missed, (std::vector<std::string>{"ATP", "Krebs cycle"}));
    // created_at is a text stamp whose first four characters are the year.
    QCOMPARE(history[2].created_at.substr(0, 4), std::string("2024"));
    // An unknown card gives an empty history, not an error.
    QVERIFY(store->get_recall_history(card + 100).empty());
}

void SessionsTest::recall_attempt_for_a_missing_card_fails_cleanly() {
    TempDatabase store;
    const auto session = store->create_session("study", 30);
    // error_of returns the message of the failure, here SQLite's foreign key text, caught without
    // ending the test.
    QCOMPARE(error_of([&] { store->create_recall_attempt(session, 999, "free", "x"); }),
             std::string("FOREIGN KEY constraint failed"));
    QCOMPARE(error_of([&] { store->create_session("study", 30, 999); }),
             std::string("FOREIGN KEY constraint failed"));
    QCOMPARE(store.rows("recall_attempts"), 0);
    QCOMPARE(store.rows("sessions"), 1);
    QCOMPARE(store->get_active_session()->session_id, session);
}

void SessionsTest::blocked_items() {
    TempDatabase store;
    const auto app = store->add_blocked_item("app", "game.exe");
    const auto site = store->add_blocked_item("website", "video.example");
    // Raw SQL switches the site off, because the store API shown offers no deactivation.
    store.exec("UPDATE blocked_items SET active = FALSE WHERE id = " + std::to_string(site));
    // By default only active items are listed. Passing false lists both.
    const auto active = store->list_blocked_items();
    QCOMPARE(active.size(), size_t(1));
    QCOMPARE(active.front().item_value, std::string("game.exe"));
    QVERIFY(active.front().active);
    QCOMPARE(store->list_blocked_items(false).size(), size_t(2));
    // Removal reports true once. Removing the same id again reports false.
    QVERIFY(store->remove_blocked_item(app));
    QVERIFY(!store->remove_blocked_item(app));
    QVERIFY(store->list_blocked_items().empty());
}

void SessionsTest::schedule_lists_upcoming_entries() {
    ScopedTimeZone zone("UTC");
    // UTC with now at May 10 12:00. The entries are placed on both sides of now, and one is 20
    // days ahead.
    const clock::TimePoint now = clock::make_local(2024, 5, 10, 12, 0);
    PinnedClock clock(now);
    TempDatabase store;
    const auto math = store->create_subject("Math");
    const auto topic = store->create_topic(math, "Algebra");
    const auto later =
        store->create_schedule(clock::make_local(2024, 5, 14, 9, 0), 30, "study", math, topic);
    const auto sooner = store->create_schedule(clock::make_local(2024, 5, 11, 9, 0), 45, "review");
    const auto past = store->create_schedule(clock::make_local(2024, 5, 9, 9, 0), 30, "study");
    const auto far = store->create_schedule(clock::make_local(2024, 5, 30, 9, 0), 30, "study");
    const auto done = store->create_schedule(clock::make_local(2024, 5, 12, 9, 0), 30, "study");
    const auto missed = store->create_schedule(clock::make_local(2024, 5, 12, 10, 0), 30, "study");
    // Completed and missed entries drop out of the upcoming list even though they lie in the
    // future.
    store->mark_schedule_completed(done);
    store->mark_schedule_missed(missed);
    store->update_escalation_level(later, 2);

    const auto ids = [](const std::vector<ScheduleEntry>& entries) {
        std::vector<std::int64_t> out;
        for (const auto& entry : entries) out.push_back(entry.id);
        return out;
    };
    const std::vector<ScheduleEntry> upcoming = store->list_schedule();
    QCOMPARE(ids(upcoming), (std::vector<std::int64_t>{sooner, later}));
    QCOMPARE(upcoming.back().scheduled_at, std::string("2024-05-14T09:00:00.000000"));
    QCOMPARE(upcoming.back().subject_name.value(), std::string("Math"));
    QCOMPARE(upcoming.back().topic_name.value(), std::string("Algebra"));
    QCOMPARE(upcoming.back().escalation_level, 2);
    // An entry made without subject or topic has no joined names.
    QVERIFY(!upcoming.front().subject_name);
    QCOMPARE(ids(store->list_schedule(true, 30)), (std::vector<std::int64_t>{sooner, later, far}));
    // With false, every entry is listed in scheduled order, including past, completed and missed
    // ones.
    QCOMPARE(ids(store->list_schedule(false)),
             (std::vector<std::int64_t>{past, sooner, done, missed, later, far}));
}

void SessionsTest::eye_tracking_events_store_gaze_as_json() {
    TempDatabase store;
    const auto session = store->create_session("study", 30);
    store->log_eye_tracking_event(session, "distraction", 2.5,
                                  nlohmann::ordered_json{{"x", 0.25}, {"y", -1}});
    store->log_eye_tracking_event(session, "distraction", std::nullopt,
                                  nlohmann::ordered_json::object());
    store->log_eye_tracking_event(session, "focus");
    QCOMPARE(store.text("SELECT gaze_direction FROM eye_tracking_events WHERE id = 1").value(),
             std::string(R"({"x":0.25,"y":-1})"));
    QVERIFY(!store.text("SELECT gaze_direction FROM eye_tracking_events WHERE id = 2"));
    QVERIFY(!store.text("SELECT duration_seconds FROM eye_tracking_events WHERE id = 3"));
    QCOMPARE(store.rows("eye_tracking_events"), 3);
}

void SessionsTest::pruning_keeps_recent_events() {
    PinnedClock clock(2024, 5, 1, 12, 0);
    TempDatabase store;
    const auto session = store->create_session("study", 30);
    store->log_eye_tracking_event(session, "distraction");
    // An event logged just now is not pruned by the default call, which returns the number of rows
    // deleted.
    QCOMPARE(store->prune_eye_tracking_events(), 0);
    clock.move_to(clock::make_local(2024, 5, 9, 12, 0));
    // Eight days later, a 7-day cutoff removes the one event.
    QCOMPARE(store->prune_eye_tracking_events(7), 1);
    QCOMPARE(store.rows("eye_tracking_events"), 0);
}

void SessionsTest::calibration_profiles() {
    PinnedClock clock(2024, 5, 1, 12, 0);
    TempDatabase store;
    // With no profile saved, the lookup returns an empty optional.
    QVERIFY(!store->get_calibration());
    store->save_calibration("default", 0.5, 0.4, 0.1, 0.2);
    store->save_calibration("desk", 0.6, 0.5, 0.2, 0.3);
    // Saving under an existing name replaces that profile. The table therefore holds two rows, not
    // three.
    store->save_calibration("default", 0.55, 0.45, 0.15, 0.25);
    const Calibration calibration = store->get_calibration().value();
    QCOMPARE(calibration.screen_center_x, 0.55);
    QCOMPARE(calibration.tolerance_y, 0.25);
    // The profile's stamp comes from the pinned clock.
    QCOMPARE(calibration.calibrated_at, std::string("2024-05-01T12:00:00.000000"));
    QCOMPARE(store->get_calibration("desk")->screen_center_x, 0.6);
    QCOMPARE(store.rows("eye_calibration"), 2);
}

void SessionsTest::notifications_are_logged() {
    TempDatabase store;
    const auto first = store->log_notification("reminder", "me@example.org", "Study", "Now");
    const auto second =
        store->log_notification("escalation", "friend@example.org", "S", "B", "failed");
    QVERIFY(second > first);
    QCOMPARE(store.text("SELECT status FROM notifications WHERE id = ?", first).value(),
             std::string("sent"));
    QCOMPARE(store.text("SELECT status FROM notifications WHERE id = ?", second).value(),
             std::string("failed"));
}

KESTROVA_TEST(SessionsTest);
#include "test_sessions.moc"
