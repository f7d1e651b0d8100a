// Flashcard grading, deck summaries, ending sessions, XP and the streak.
#include <QTest>

#include "core/config.h"
#include "core/database/statement.h"
#include "core/error.h"
#include "support/test_registry.h"
#include "test_gui_database_fixture.h"

using namespace kestrova;
using kestrova::test::FacadeFixture;

namespace {

// A session studied on day `offset`: maintenance at start-up, then one session.
void study_day(FacadeFixture& fixture, int offset, double score = 95.0,
               std::int64_t seconds = 600) {
    // With the clock pinned, a score of 95 over 600 seconds earns 10 focus minutes and completes
    // the peak-focus mission, the 40 XP the streak checks rely on.
    FacadeFixture::go_to_day(offset);
    GUIDatabase& db = *fixture.facade;
    db.run_maintenance();
    // Arguments are output text, score, completed flag and seconds; the empty output leaves
    // nothing submitted.
    db.end_session(db.create_session("study", 10), "", score, true, seconds);
}

}  // namespace

class GUIDatabaseProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void grading_follows_sm2_and_counts_reviews();
    void grading_a_missing_card_does_nothing();
    void deck_summaries_classify_cards();

    void end_session_advances_missions_data();
    void end_session_advances_missions();
    void end_session_records_the_session();
    void end_session_failure_keeps_earlier_steps();
    void finished_study_session_stores_all_it_measured();
    void finished_study_session_lands_whole_or_not_at_all();
    void studied_document_is_scheduled_by_its_score_data();
    void studied_document_is_scheduled_by_its_score();
    void studied_document_keeps_its_recall_attempt();
    void default_score_grades_nothing();
    void session_without_row_grades_without_attempts();
    void failed_last_attempt_leaves_schedules_unchanged();

    void streak_needs_daily_goal();
    void streak_counts_a_day_once();
    void streak_continues_from_yesterday();
    void streak_restarts_after_a_gap();
    void raised_goal_is_required();
    void streak_data_reads_configured_goal();
    void sessions_by_name_and_by_card();
};

// Three grade-5 gradings give intervals of 1 and 6 days, then 6 days scaled by the easiness
// factor, which is 16.
void GUIDatabaseProgressTest::grading_follows_sm2_and_counts_reviews() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Math");
    db.create_topic("Math", "Algebra");
    const std::int64_t card = db.create_card("Math", "Algebra", "q", "Q: x\n\nA: y", "flashcard");

    const std::int64_t expected_intervals[] = {1, 6, 16};
    for (int grade = 0; grade < 3; ++grade) {
        // Grade 5 raises the easiness by 0.1 each time under SM-2, so 2.5 becomes 2.8 after three
        // gradings.
        db.record_recall_attempt(card, 5);
        const Card graded = *db.get_card(card);
        QCOMPARE(graded.interval_days, expected_intervals[grade]);
        QCOMPARE(graded.repetitions, std::int64_t{grade + 1});
        // A negative offset to days_ago names a date that many days ahead, so next_review is today
        // plus the interval.
        QCOMPARE(graded.next_review, std::optional<std::string>(clock::days_ago(
                                         -static_cast<int>(expected_intervals[grade]))));
        QVERIFY(graded.last_review.has_value());
    }
    QCOMPARE(db.get_card(card)->easiness_factor, 2.8);
    // Each grading moves the automated review_cards mission on by one.
    QCOMPARE(fixture.mission_progress("review_cards"), std::int64_t{3});
    // Grading writes no recall attempt.
    QVERIFY(fixture.store.get_recall_attempts(card).empty());

    // With false the card comes back even though its review is 16 days away; the default call
    // below returns nothing.
    const std::vector<RecallCard> recall =
        db.get_cards_for_recall(std::nullopt, std::nullopt, false);
    QCOMPARE(recall.size(), std::size_t{1});
    QCOMPARE(recall[0].interval, std::int64_t{16});
    QCOMPARE(recall[0].repetitions, std::int64_t{3});
    QCOMPARE(recall[0].content, std::string("Q: x\n\nA: y"));
    // Not due before its next review.
    QVERIFY(db.get_cards_for_recall().empty());
    QCOMPARE(db.get_due_cards_count(), std::int64_t{0});
}

void GUIDatabaseProgressTest::grading_a_missing_card_does_nothing() {
    FacadeFixture fixture;
    // An id with no card neither throws nor moves any mission.
    fixture.facade->record_recall_attempt(4242, 5);
    QCOMPARE(fixture.mission_progress("review_cards"), std::int64_t{0});
}

// At day 7, Algebra's {1, 1, 0} counts the ungraded card and the once-graded card; Geometry's {0,
// 0, 1} counts the twice-graded card, and "later" is left out because its review is tomorrow.
void GUIDatabaseProgressTest::deck_summaries_classify_cards() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Math");
    db.create_subject("Art");
    db.create_topic("Math", "Geometry");
    db.create_topic("Math", "Algebra");
    const std::int64_t fresh = db.create_card("Math", "Algebra", "new");
    const std::int64_t learning = db.create_card("Math", "Algebra", "learn");
    const std::int64_t reviewed = db.create_card("Math", "Geometry", "due");
    const std::int64_t later = db.create_card("Math", "Geometry", "later");
    db.record_recall_attempt(learning, 5);  // interval 1: back tomorrow
    db.record_recall_attempt(reviewed, 5);
    db.record_recall_attempt(reviewed, 5);  // interval 6

    // By day 7, "learn" (due on day 1) and "due" (due on day 6) have both come due.
    FacadeFixture::go_to_day(7);
    db.record_recall_attempt(later, 5);  // back tomorrow, not counted today
    QCOMPARE(db.get_card(fresh)->repetitions, std::int64_t{0});

    const std::vector<DeckSummary> decks = db.get_deck_summaries();
    // Subjects come in name order, so Art is first with no topics and all-zero counts.
    QCOMPARE(decks.size(), std::size_t{2});
    QCOMPARE(decks[0].name, std::string("Art"));
    QVERIFY(decks[0].topics.empty());
    QCOMPARE(static_cast<const DeckCounts&>(decks[0]), DeckCounts{});

    const DeckSummary& math = decks[1];
    QCOMPARE(math.topics.size(), std::size_t{2});
    QCOMPARE(math.topics[0].name, std::string("Algebra"));
    QCOMPARE(static_cast<const DeckCounts&>(math.topics[0]), (DeckCounts{1, 1, 0}));
    QCOMPARE(math.topics[1].name, std::string("Geometry"));
    QCOMPARE(static_cast<const DeckCounts&>(math.topics[1]), (DeckCounts{0, 0, 1}));
    // A subject's counts are the sums over its topics.
    QCOMPARE(static_cast<const DeckCounts&>(math), (DeckCounts{1, 1, 1}));
    // Due today: the new card (never rescheduled since day 0), learn and due.
    QCOMPARE(db.get_due_cards_count("Math"), std::int64_t{3});
    QCOMPARE(db.get_due_cards_count("Art"), std::int64_t{0});
    // An unknown subject name counts every due card, which here means Math's three.
    QCOMPARE(db.get_due_cards_count("Nope"), std::int64_t{3});
}

// Focus minutes are whole minutes of a completed session, capped at the mission target: 1199 s is
// 19 minutes, and 3600 s would be 60 but stays at 45.
void GUIDatabaseProgressTest::end_session_advances_missions_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<double>("score");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<qint64>("focus_minutes");
    QTest::addColumn<qint64>("peak");
    QTest::newRow("under a minute") << qint64(59) << 50.0 << true << qint64(0) << qint64(0);
    QTest::newRow("one minute") << qint64(60) << 50.0 << true << qint64(1) << qint64(0);
    QTest::newRow("whole minutes only") << qint64(1199) << 50.0 << true << qint64(19) << qint64(0);
    QTest::newRow("capped at the target")
        << qint64(3600) << 50.0 << true << qint64(45) << qint64(0);
    QTest::newRow("score just below 90") << qint64(0) << 89.9 << true << qint64(0) << qint64(0);
    // A score of exactly 90 counts as peak focus; 89.9 does not.
    QTest::newRow("score 90") << qint64(0) << 90.0 << true << qint64(0) << qint64(1);
    // An incomplete session moves neither mission, even with an hour and a score of 100.
    QTest::newRow("not completed") << qint64(3600) << 100.0 << false << qint64(0) << qint64(0);
}

void GUIDatabaseProgressTest::end_session_advances_missions() {
    QFETCH(qint64, seconds);
    QFETCH(double, score);
    QFETCH(bool, completed);
    QFETCH(qint64, focus_minutes);
    QFETCH(qint64, peak);
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.end_session(db.create_session("study", 30), "", score, completed, seconds);
    QCOMPARE(fixture.mission_progress("focus_session_time"), focus_minutes);
    QCOMPARE(fixture.mission_progress("peak_focus"), peak);
}

void GUIDatabaseProgressTest::end_session_records_the_session() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    const std::int64_t subject = db.create_subject("Math");
    // The fourth argument turns on eye tracking for the stored session.
    const std::int64_t id = db.create_session("study", 30, subject, true);
    db.end_session(id, "what I recalled", 72.5, true, 1500);

    const Session session = *fixture.store.get_session(id);
    QVERIFY(session.completed);
    QVERIFY(session.eye_tracking_enabled);
    QCOMPARE(session.subject_name, std::optional<std::string>("Math"));
    QCOMPARE(session.topic_id, std::optional<std::int64_t>());
    QCOMPARE(session.actual_duration_seconds, std::optional<std::int64_t>(1500));
    // The score passed to end_session is stored as the session's focus percentage.
    QCOMPARE(session.focus_percentage, std::optional<double>(72.5));
    QVERIFY(session.output_submitted);
    QCOMPARE(session.output_content, std::optional<std::string>("what I recalled"));
    // An ended session is no longer the active one.
    QVERIFY(!fixture.store.get_active_session());

    // Without output nothing is marked as submitted.
    const std::int64_t quiet = db.create_session("study", 30);
    // With every default, no output is submitted and the focus percentage is 100.
    db.end_session(quiet);
    QVERIFY(!fixture.store.get_session(quiet)->output_submitted);
    QCOMPARE(fixture.store.get_session(quiet)->focus_percentage, std::optional<double>(100.0));
}

// end_session does not undo earlier steps when a later one fails: the session stays completed with
// its output after the missions step throws.
void GUIDatabaseProgressTest::end_session_failure_keeps_earlier_steps() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    const std::int64_t id = db.create_session("study", 30);
    // A broken missions table makes the mission step fail after the session was
    // completed.
    fixture.store.close();
    {
        Database breaker(fixture.path());
        breaker.connect();
        // Renaming habits makes any later query on that table fail.
        sql::exec(breaker.connection(), "ALTER TABLE habits RENAME TO habits_gone");
        breaker.close();
    }
    try {
        db.end_session(id, "kept output", 95.0, true, 600);
        QFAIL("end_session succeeded");
    } catch (const Error& e) {
        // The error text names the missing table.
        QVERIFY2(std::string(e.what()).find("habits") != std::string::npos, e.what());
    }
    fixture.store.connect();
    const Session session = *fixture.store.get_session(id);
    QVERIFY(session.completed);
    QCOMPARE(session.output_content, std::optional<std::string>("kept output"));
}

namespace {

// Two documents studied for ten minutes with a score of 95 (a peak-focus session).
struct ScoredStudy {
    // Two study_text documents with one study session opened on the first; the outcome covers both
    // with a score of 95, 600 seconds, 3 distractions and 15 penalty seconds.
    explicit ScoredStudy(FacadeFixture& fixture) {
        GUIDatabase& db = *fixture.facade;
        db.create_subject("Bio");
        db.create_topic("Bio", "Documents");
        cells = db.create_card("Bio", "Documents", "Cells", "Cells are small.", "study_text");
        plants = db.create_card("Bio", "Documents", "Plants", "Plants grow.", "study_text");
        // session_id is optional; other cases reset it to study without a session row.
        outcome.session_id = db.create_study_session(cells, 20);
        outcome.score = 95.0;
        outcome.actual_duration_seconds = 600;
        outcome.distraction_count = 3;
        outcome.penalty_seconds = 15;
        outcome.studied_card_ids = {cells, plants};
    }
    std::int64_t cells = 0;
    std::int64_t plants = 0;
    StudySessionOutcome outcome;
};

}  // namespace

void GUIDatabaseProgressTest::finished_study_session_stores_all_it_measured() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    // Three distraction events logged through the facade before the session is finished.
    for (int i = 0; i < 3; ++i)
        db.record_eye_tracking_event(*studied.outcome.session_id, "distraction");

    db.finish_study_session(studied.outcome);
    const Session session = *fixture.store.get_session(*studied.outcome.session_id);
    QVERIFY(session.completed);
    QCOMPARE(session.distraction_count, std::int64_t{3});
    QCOMPARE(session.total_distractions, std::int64_t{3});
    QCOMPARE(session.penalty_seconds, std::int64_t{15});
    QCOMPARE(session.focus_percentage, std::optional<double>(95.0));
    for (const std::int64_t card : {studied.cells, studied.plants}) {
        QCOMPARE(db.get_card(card)->study_count, std::int64_t{1});
        // Each studied document gets part statistics holding the session score.
        QCOMPARE(db.get_part_stats(card, 0, 1)->last_score, 95.0);
    }
    // 600 seconds make 10 focus minutes, and 95 completes peak focus.
    QCOMPARE(fixture.mission_progress("focus_session_time"), std::int64_t{10});
    QCOMPARE(fixture.mission_progress("peak_focus"), std::int64_t{1});
}

// finish_study_session writes as one unit: a failure on the second document's part statistics
// undoes every earlier write, unlike end_session.
void GUIDatabaseProgressTest::finished_study_session_lands_whole_or_not_at_all() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    // Taken before the failing call, to show that XP and the streak come back unchanged.
    const StreakRecord streak_before = fixture.store.get_streak();
    // A late write of the unit, the second document's part statistics, fails.
    sql::exec(fixture.store.connection(),
              "CREATE TRIGGER refuse_part_stats BEFORE INSERT ON part_study_stats "
              "WHEN NEW.card_id = " +
                  std::to_string(studied.plants) + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    try {
        db.finish_study_session(studied.outcome);
        QFAIL("finish_study_session succeeded");
    } catch (const std::exception& e) {
        // The trigger's abort message reaches the caller.
        QVERIFY2(std::string(e.what()).find("disk full") != std::string::npos, e.what());
    }
    const Session session = *fixture.store.get_session(*studied.outcome.session_id);
    QVERIFY(!session.completed);
    QCOMPARE(session.distraction_count, std::int64_t{0});
    for (const std::int64_t card : {studied.cells, studied.plants}) {
        QCOMPARE(db.get_card(card)->study_count, std::int64_t{0});
        // The first document's part statistics were written before the failure and are gone too.
        QVERIFY(!db.get_part_stats(card, 0, 1));
    }
    QCOMPARE(fixture.mission_progress("focus_session_time"), std::int64_t{0});
    QCOMPARE(fixture.mission_progress("peak_focus"), std::int64_t{0});
    const StreakRecord streak_after = fixture.store.get_streak();
    QCOMPARE(streak_after.total_xp, streak_before.total_xp);
    QCOMPARE(streak_after.daily_xp, streak_before.daily_xp);
    QCOMPARE(streak_after.current_streak, streak_before.current_streak);
}

// Scores map to SM-2 qualities: 95 is 5, 85 is 4, 70 is 3, and 30 fails.
void GUIDatabaseProgressTest::studied_document_is_scheduled_by_its_score_data() {
    QTest::addColumn<std::vector<double>>("scores");
    QTest::addColumn<std::vector<int>>("intervals");
    QTest::addColumn<double>("easiness");
    // 85 is quality 4: one day, six days, then six times the easiness (2.5 kept).
    QTest::newRow("85 three times")
        << std::vector<double>{85, 85, 85} << std::vector<int>{1, 6, 15} << 2.5;
    QTest::newRow("30 comes back tomorrow")
        << std::vector<double>{30} << std::vector<int>{1} << 2.5;
    // A failed reading starts over at one day and keeps the easiness.
    QTest::newRow("85, 85, then 30")
        << std::vector<double>{85, 85, 30} << std::vector<int>{1, 6, 1} << 2.5;
    QTest::newRow("95 raises easiness")
        << std::vector<double>{95, 95, 95} << std::vector<int>{1, 6, 16} << 2.8;
    // Quality 3 lowers the easiness by 0.14: 2.5 + 0.1 - 2 × (0.08 + 2 × 0.02) = 2.36.
    QTest::newRow("70 is quality 3") << std::vector<double>{70} << std::vector<int>{1} << 2.36;
}

void GUIDatabaseProgressTest::studied_document_is_scheduled_by_its_score() {
    QFETCH(std::vector<double>, scores);
    QFETCH(std::vector<int>, intervals);
    QFETCH(double, easiness);
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    // Only the first document is graded, so the other remains due throughout.
    studied.outcome.studied_card_ids = {studied.cells};

    // Running total of intervals; for 85 three times the clock visits days 1, 7 and 22.
    int day = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // Each round opens a fresh session to finish.
        studied.outcome.session_id = db.create_study_session(studied.cells, 20);
        studied.outcome.score = scores[i];
        db.finish_study_session(studied.outcome);
        const Card card = *db.get_card(studied.cells);
        QCOMPARE(card.interval_days, std::int64_t{intervals[i]});
        QCOMPARE(card.next_review, std::optional<std::string>(clock::days_ago(-intervals[i])));
        // The pinned clock makes last_review exactly the current local timestamp.
        QCOMPARE(card.last_review, std::optional<std::string>(clock::local_timestamp()));
        // Gone until its day comes, then due again.
        QCOMPARE(db.count_due_documents(), std::int64_t{1});  // the other document
        // Jumping exactly to the next review day makes the graded document due again.
        day += intervals[i];
        FacadeFixture::go_to_day(day);
        QCOMPARE(db.count_due_documents(), std::int64_t{2});
    }
    // Only the last row shows a change from 2.5: 95 three times adds 0.1 each.
    QCOMPARE(db.get_card(studied.cells)->easiness_factor, easiness);
    // A document's grading is not a flashcard review: the missions it moves are the
    // session's own.
    QCOMPARE(fixture.mission_progress("review_cards"), std::int64_t{0});
}

// Each studied document gets one recall attempt carrying the session id, the recall text, the
// score, quality 4 and the key points and feedback.
void GUIDatabaseProgressTest::studied_document_keeps_its_recall_attempt() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    studied.outcome.score = 85;
    studied.outcome.recall_text = "Cells are the units of life.";
    studied.outcome.recalled = {"cells are units of life"};
    studied.outcome.missed = {"membranes", "nuclei"};
    studied.outcome.feedback = "Good start.";
    db.finish_study_session(studied.outcome);

    for (const std::int64_t card : {studied.cells, studied.plants}) {
        const auto attempts = fixture.store.get_recall_attempts(card);
        QCOMPARE(attempts.size(), std::size_t(1));
        const RecallAttempt& attempt = attempts.front();
        QCOMPARE(attempt.session_id, *studied.outcome.session_id);
        QCOMPARE(attempt.user_response, studied.outcome.recall_text);
        QCOMPARE(attempt.score, std::optional<double>(85));
        QCOMPARE(attempt.final_adjusted_score, std::optional<double>(85));
        // 85 maps to quality 4, as in the scheduling rows above.
        QCOMPARE(attempt.quality_rating, std::optional<std::int64_t>(4));
        QCOMPARE(attempt.key_points_recalled, studied.outcome.recalled);
        QCOMPARE(attempt.key_points_missed, studied.outcome.missed);
        QCOMPARE(attempt.ai_feedback, std::optional<std::string>("Good start."));
        // The facade's history returns the same attempt, missed points included.
        const auto history = db.get_recall_history(card);
        QCOMPARE(history.size(), std::size_t(1));
        QCOMPARE(history.front().key_points_missed, studied.outcome.missed);
    }
    // Analytics count each document's attempt as a card reviewed.
    QCOMPARE(db.get_analytics(7).cards_reviewed, std::int64_t{2});
}

// When the score is not from the model, the attempt is still saved but carries no score or
// quality, and no schedule is touched.
void GUIDatabaseProgressTest::default_score_grades_nothing() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    studied.outcome.score = 50;
    studied.outcome.score_from_model = false;
    studied.outcome.recall_text = "kept anyway";
    const Card before = *db.get_card(studied.cells);
    db.finish_study_session(studied.outcome);

    const Card after = *db.get_card(studied.cells);
    QCOMPARE(after.next_review, before.next_review);
    QCOMPARE(after.repetitions, before.repetitions);
    // last_review stays empty because the document was never graded.
    QVERIFY(!after.last_review);
    const RecallAttempt attempt = fixture.store.get_recall_attempts(studied.cells).front();
    QCOMPARE(attempt.user_response, std::string("kept anyway"));
    QVERIFY(!attempt.score);
    QVERIFY(!attempt.quality_rating);
    // The session itself still ends as before.
    QVERIFY(fixture.store.get_session(*studied.outcome.session_id)->completed);
    // The study count still rises even though no grading took place.
    QCOMPARE(after.study_count, std::int64_t{1});
}

// Without a session row the documents are still graded, but no recall attempts are written.
void GUIDatabaseProgressTest::session_without_row_grades_without_attempts() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    studied.outcome.session_id.reset();
    studied.outcome.score = 30;
    db.finish_study_session(studied.outcome);
    // A score of 30 brings the document back tomorrow.
    QCOMPARE(db.get_card(studied.plants)->next_review,
             std::optional<std::string>(clock::days_ago(-1)));
    QVERIFY(fixture.store.get_recall_attempts().empty());
}

void GUIDatabaseProgressTest::failed_last_attempt_leaves_schedules_unchanged() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    ScoredStudy studied(fixture);
    studied.outcome.score = 85;
    // The last write of the unit is the score of the second document's attempt.
    sql::exec(fixture.store.connection(),
              "CREATE TRIGGER refuse_attempt_score BEFORE UPDATE ON recall_attempts "
              "WHEN NEW.card_id = " +
                  std::to_string(studied.plants) + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Snapshots of both documents, to compare every scheduling field after the rolled-back call.
    const std::vector<Card> before = {*db.get_card(studied.cells), *db.get_card(studied.plants)};
    try {
        db.finish_study_session(studied.outcome);
        QFAIL("finish_study_session succeeded");
    } catch (const std::exception& e) {
        QVERIFY2(std::string(e.what()).find("disk full") != std::string::npos, e.what());
    }
    for (const Card& card : before) {
        const Card after = *db.get_card(card.id);
        QCOMPARE(after.next_review, card.next_review);
        QCOMPARE(after.interval_days, card.interval_days);
        QCOMPARE(after.repetitions, card.repetitions);
        QCOMPARE(after.last_review, card.last_review);
        QCOMPARE(after.study_count, card.study_count);
        QVERIFY(!db.get_part_stats(card.id, 0, 1));
    }
    // The attempts written earlier in the unit are rolled back along with the failing update.
    QVERIFY(fixture.store.get_recall_attempts().empty());
    QVERIFY(!fixture.store.get_session(*studied.outcome.session_id)->completed);
    QCOMPARE(fixture.mission_progress("focus_session_time"), std::int64_t{0});
    // Both documents remain due because no new schedule was kept.
    QCOMPARE(db.count_due_documents(), std::int64_t{2});
}

// A day counts toward the streak only when its XP reaches the goal: 40 meets a goal of 40 on day
// 0, but falls short of 100 on day 1.
void GUIDatabaseProgressTest::streak_needs_daily_goal() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.update_daily_xp_goal(40);
    study_day(fixture, 0);  // peak focus pays 40
    QCOMPARE(db.get_current_streak(), std::int64_t{1});

    // Next day the goal is out of reach: the streak stays where it was.
    FacadeFixture::go_to_day(1);
    db.update_daily_xp_goal(100);
    study_day(fixture, 1);
    // Day 1's XP is only that day's 40, not a running total.
    QCOMPARE(db.get_daily_xp(), std::int64_t{40});
    const StreakRecord streak = fixture.store.get_streak();
    QCOMPARE(streak.current_streak, std::int64_t{1});
    // last_study_date still points at day 0, the last day that met the goal.
    QCOMPARE(streak.last_study_date, std::optional<std::string>(clock::days_ago(1)));
    QCOMPARE(db.get_current_streak(), std::int64_t{1});
}

void GUIDatabaseProgressTest::streak_counts_a_day_once() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.update_daily_xp_goal(40);
    study_day(fixture, 0);
    // A second qualifying session on the same day adds nothing: the streak stays at one.
    db.end_session(db.create_session("study", 10), "", 95.0, true, 600);
    const StreakRecord streak = fixture.store.get_streak();
    QCOMPARE(streak.current_streak, std::int64_t{1});
    QCOMPARE(streak.longest_streak, std::int64_t{1});
    QCOMPARE(streak.last_study_date, std::optional<std::string>(clock::today()));
    // The streak adds no XP of its own: only the one completed mission paid.
    QCOMPARE(db.get_total_xp(), std::int64_t{40});
}

void GUIDatabaseProgressTest::streak_continues_from_yesterday() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.update_daily_xp_goal(40);
    study_day(fixture, 0);
    study_day(fixture, 1);
    study_day(fixture, 2);
    const StreakData data = db.get_streak_data();
    QCOMPARE(data.current_streak, std::int64_t{3});
    QCOMPARE(data.longest_streak, std::int64_t{3});
    // Three days at 40 XP each give 120 in total and 40 for today.
    QCOMPARE(data.total_xp, std::int64_t{120});
    QCOMPARE(data.daily_xp, std::int64_t{40});
    QCOMPARE(data.last_study_date, std::optional<std::string>(clock::today()));
    // Yesterday's streak still shows today before any study.
    FacadeFixture::go_to_day(3);
    QCOMPARE(db.get_current_streak(), std::int64_t{3});
}

void GUIDatabaseProgressTest::streak_restarts_after_a_gap() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.update_daily_xp_goal(40);
    study_day(fixture, 0);
    study_day(fixture, 1);
    FacadeFixture::go_to_day(4);
    // Days 2 and 3 were missed, so the streak reads 0 before any study on day 4, though 2 is still
    // stored.
    QCOMPARE(db.get_current_streak(), std::int64_t{0});
    QCOMPARE(db.get_streak_data().current_streak, std::int64_t{0});
    study_day(fixture, 4);
    const StreakRecord streak = fixture.store.get_streak();
    QCOMPARE(streak.current_streak, std::int64_t{1});
    // The restart keeps the earlier run of 2 as the longest.
    QCOMPARE(streak.longest_streak, std::int64_t{2});
    QCOMPARE(db.get_current_streak(), std::int64_t{1});
}

// The streak is checked at each session's end against that day's XP: 120 misses a goal of 250, but
// once the goal is lowered to 120 the next session records day 1.
void GUIDatabaseProgressTest::raised_goal_is_required() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.update_daily_xp_goal(250);
    QCOMPARE(db.get_daily_xp_goal(), std::int64_t{250});
    // Every automated mission of the day: 30 + 50 + 40 XP, still short of 250.
    FacadeFixture::go_to_day(0);
    db.run_maintenance();
    // Twenty review updates complete the review mission, its 30 XP share of the day.
    for (int card = 0; card < 20; ++card) db.update_habit_progress("review_cards");
    // 2700 seconds fill the 45-minute focus target, and 95 completes peak focus.
    db.end_session(db.create_session("study", 45), "", 95.0, true, 45 * 60);
    QCOMPARE(db.get_daily_xp(), std::int64_t{120});
    QCOMPARE(db.get_current_streak(), std::int64_t{0});
    // A day below goal leaves last_study_date unset.
    QVERIFY(!fixture.store.get_streak().last_study_date);

    db.update_daily_xp_goal(120);
    // This session earns nothing more, yet it triggers the check, and 120 meets the lowered goal
    // of 120 exactly.
    db.end_session(db.create_session("study", 1), "", 10.0, true, 0);
    QCOMPARE(db.get_current_streak(), std::int64_t{1});
}

// get_streak_data reads the goal from the saved config each time, apart from the goal stored
// through update_daily_xp_goal.
void GUIDatabaseProgressTest::streak_data_reads_configured_goal() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    const AppConfig original = load_config();
    AppConfig config = original;
    config.gamification.daily_xp_goal = 321;
    save_config(config);
    QCOMPARE(db.get_streak_data().daily_xp_goal, std::int64_t{321});
    config.gamification.daily_xp_goal = 123;
    save_config(config);
    QCOMPARE(db.get_streak_data().daily_xp_goal, std::int64_t{123});
    // The stored goal is a separate figure.
    QCOMPARE(db.get_daily_xp_goal(), std::int64_t{100});
    // Restores the saved config so other cases read the original goal.
    save_config(original);
}

// start_session resolves names to ids and defaults to a 30-minute review with eye tracking;
// create_study_session takes subject and topic from the card and plans 15 minutes.
void GUIDatabaseProgressTest::sessions_by_name_and_by_card() {
    FacadeFixture fixture;
    GUIDatabase& db = *fixture.facade;
    db.create_subject("Math");
    db.create_topic("Math", "Algebra");
    const std::int64_t card = db.create_card("Math", "Algebra", "doc", "text", "study_text");

    const Session named = *fixture.store.get_session(db.start_session("Math", "Algebra"));
    QCOMPARE(named.session_type, std::string("review"));
    QCOMPARE(named.planned_duration_minutes, std::int64_t{30});
    QCOMPARE(named.topic_name, std::optional<std::string>("Algebra"));
    QVERIFY(named.eye_tracking_enabled);
    // An unknown subject leaves both ids empty, even though Algebra exists under Math.
    const Session unnamed = *fixture.store.get_session(db.start_session("Nope", "Algebra", 5));
    QVERIFY(!unnamed.subject_id);
    QVERIFY(!unnamed.topic_id);

    const Session study = *fixture.store.get_session(db.create_study_session(card));
    QCOMPARE(study.session_type, std::string("study_mode"));
    QCOMPARE(study.planned_duration_minutes, std::int64_t{15});
    QCOMPARE(study.subject_name, std::optional<std::string>("Math"));
    QCOMPARE(study.topic_name, std::optional<std::string>("Algebra"));
    try {
        db.create_study_session(999);
        QFAIL("create_study_session succeeded");
    } catch (const Error& e) {
        // A missing card throws instead of opening a session.
        QCOMPARE(std::string(e.what()), std::string("Card 999 not found"));
    }
}

KESTROVA_TEST(GUIDatabaseProgressTest);
#include "test_gui_database_progress.moc"
