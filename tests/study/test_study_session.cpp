// The study session's rules on the object itself, without a widget: every command in
// every phase, results that arrive after the user moved on, and a second session
// after each way the first can end. The store is a real SQLite file; the material
// and the score come from work the test releases when it wants, on real threads.
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "../gui/test_gui_database_fixture.h"
#include "core/ai/ai_reviewer.h"
#include "gui/kit/background_job.h"
#include "gui/study_session/study_session.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::FacadeFixture;
using Phase = StudySession::Phase;

namespace {

// Work that waits until the test lets it go; each call gets its own turn, so a
// late answer of an abandoned call can be released after a newer one started.
class WorkGate {
public:
    // Blocks the calling job until call number `index` is released.
    void pass() {
        std::unique_lock lock(mutex_);
        const int index = calls_++;
        changed_.wait(lock, [&] { return released_ > index || opened_; });
        if (failing_.count(index)) throw std::runtime_error("The server had an error");
    }
    void release_next(bool fail = false) {
        std::lock_guard lock(mutex_);
        if (fail) failing_.insert(released_);
        ++released_;
        changed_.notify_all();
    }
    // Lets every call through now and later (the end of a test).
    void open() {
        std::lock_guard lock(mutex_);
        opened_ = true;
        changed_.notify_all();
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    int released_ = 0;
    bool opened_ = false;
    std::set<int> failing_;
};

RecallScoreResult reply_scoring(double score) {
    return read_recall_score(
        nlohmann::json{{"score", score}, {"recalled", {"light"}}, {"missed", {"chlorophyll"}}}
            .dump());
}

// The phase names the signals are written down with.
QString phase_label(Phase phase) {
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(static_cast<int>(phase)));
}

struct SessionHarness {
    FacadeFixture store;
    WorkGate material_gate;
    WorkGate score_gate;
    bool hold_material = false;
    double next_score = 85;
    StudySession::Clock::time_point now = StudySession::Clock::time_point(std::chrono::hours(9));
    std::unique_ptr<StudySession> session;
    QStringList heard;
    std::int64_t card_id = 0;

    SessionHarness() {
        store.facade->create_subject("Biology");
        store.facade->create_topic("Biology", "Documents");
        card_id = store.facade->create_card("Biology", "Documents", "Plants",
                                            "Photosynthesis turns light into sugar.", "study_text");
        session = std::make_unique<StudySession>(store.facade.get());
        session->set_clock([this] { return now; });
        session->set_material_work([this](const std::vector<SessionDocument>& documents,
                                          std::optional<std::int64_t>, const JobStop&) {
            if (hold_material) material_gate.pass();
            return QString::fromStdString(documents.front().content);
        });
        session->set_score_work([this](const QString&, const QString&) {
            score_gate.pass();
            return reply_scoring(next_score);
        });
        StudySession* s = session.get();
        QObject::connect(s, &StudySession::phase_changed, [this](Phase phase) {
            heard << QStringLiteral("phase:") + phase_label(phase);
        });
        QObject::connect(s, &StudySession::peek_changed, [this](bool peeking) {
            heard << QStringLiteral("peek:%1").arg(peeking ? "on" : "off");
        });
        QObject::connect(s, &StudySession::result_ready, [this](const StudyResult& result) {
            static const char* names[] = {"Scored", "Failed", "Cancelled"};
            heard << QStringLiteral("result:") +
                         QString::fromLatin1(names[static_cast<int>(result.outcome)]);
        });
        QObject::connect(s, &StudySession::ticked, [this] { heard << QStringLiteral("tick"); });
    }
    // Blocked jobs are let go so that the session can wait for its threads.
    ~SessionHarness() {
        material_gate.open();
        score_gate.open();
    }

    StudyPlan plan() const {
        StudyPlan plan;
        plan.duration_minutes = 10;
        plan.documents.push_back({store.facade->list_documents(std::nullopt).front(),
                                  store.facade->get_card(card_id)->content});
        return plan;
    }
    void start() {
        QVERIFY(session->start(plan()));
        if (!hold_material) QTRY_VERIFY(session->material_ready());
    }
    void advance(int seconds) {
        now += std::chrono::seconds(seconds);
        session->tick();
    }

    // Brings a fresh session into `phase`.
    void reach(Phase phase) {
        if (phase == Phase::Idle) return;
        start();
        if (phase == Phase::Reading) return;
        session->end_reading();
        if (phase == Phase::Recall) return;
        session->submit(QStringLiteral("light makes sugar"));
        if (phase == Phase::Scoring) {
            QTRY_COMPARE(score_gate.calls(), 1);
            return;
        }
        score_gate.release_next();
        QTRY_COMPARE(session->phase(), Phase::Results);
    }

    bool completed() {
        return session->session_id() && store.store.get_session(*session->session_id())->completed;
    }
};

// A tracked session in a test never opens a real camera: the capture refuses to run
// and the frames come from the test.
void keep_the_camera_closed() {
    AppConfig config = load_config();
    config.eyetrack.camera_enabled = false;
    save_config(config);
}

// Frames of a face looking elsewhere, 0.6 s into the look-away (focus lost), then at
// 2.1 s and 4.2 s (one distraction each), on the tracker's own clock.
void look_away_for_two_distractions(FocusTracker& tracker) {
    auto now = std::make_shared<FocusMeter::Time>(FocusMeter::Clock::now());
    tracker.set_clock([now] { return *now; });
    const FocusMeter::Time start = *now;
    const cv::Mat frame(8, 8, CV_8UC3, cv::Scalar(0, 0, 0));
    for (const int tenths : {0, 6, 21, 42}) {
        *now = start + std::chrono::milliseconds(100 * tenths);
        tracker._process_frame(frame, false, FaceLandmarks{true, 10, 10});
    }
}

using SessionCommand = std::function<bool(SessionHarness&)>;

const std::map<QString, SessionCommand>& session_commands() {
    static const std::map<QString, SessionCommand> table = {
        {"start", [](SessionHarness& h) { return h.session->start(h.plan()); }},
        {"end reading", [](SessionHarness& h) { return h.session->end_reading(); }},
        {"peek start", [](SessionHarness& h) { return h.session->peek_start(); }},
        {"peek stop", [](SessionHarness& h) { return h.session->peek_stop(); }},
        {"submit", [](SessionHarness& h) { return h.session->submit(); }},
        {"cancel", [](SessionHarness& h) { return h.session->cancel(); }},
        {"dismiss", [](SessionHarness& h) { return h.session->dismiss(); }},
    };
    return table;
}

}  // namespace

Q_DECLARE_METATYPE(kestrova::StudySession::Phase)

class StudySessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commands_in_every_phase_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Phase>("next");
        QTest::addColumn<QStringList>("signals_sent");
        const QStringList none;
        struct Row {
            Phase phase;
            const char* command;
            bool taken;
            Phase next;
            QStringList heard;
        };
        const std::vector<Row> rows = {
            {Phase::Idle, "start", true, Phase::Reading, {"phase:Reading"}},
            {Phase::Idle, "end reading", false, Phase::Idle, none},
            {Phase::Idle, "peek start", false, Phase::Idle, none},
            {Phase::Idle, "peek stop", false, Phase::Idle, none},
            {Phase::Idle, "submit", false, Phase::Idle, none},
            {Phase::Idle, "cancel", false, Phase::Idle, none},
            {Phase::Idle, "dismiss", false, Phase::Idle, none},

            {Phase::Reading, "start", false, Phase::Reading, none},
            {Phase::Reading, "end reading", true, Phase::Recall, {"phase:Recall"}},
            {Phase::Reading, "peek start", false, Phase::Reading, none},
            {Phase::Reading, "peek stop", false, Phase::Reading, none},
            {Phase::Reading, "submit", false, Phase::Reading, none},
            {Phase::Reading, "cancel", true, Phase::Idle, {"phase:Idle"}},
            {Phase::Reading, "dismiss", false, Phase::Reading, none},

            {Phase::Recall, "start", false, Phase::Recall, none},
            {Phase::Recall, "end reading", false, Phase::Recall, none},
            {Phase::Recall, "peek start", true, Phase::Recall, {"peek:on"}},
            {Phase::Recall, "peek stop", false, Phase::Recall, none},
            {Phase::Recall, "submit", true, Phase::Scoring, {"phase:Scoring"}},
            {Phase::Recall, "cancel", true, Phase::Results, {"result:Cancelled", "phase:Results"}},
            {Phase::Recall, "dismiss", false, Phase::Recall, none},

            {Phase::Scoring, "start", false, Phase::Scoring, none},
            {Phase::Scoring, "end reading", false, Phase::Scoring, none},
            {Phase::Scoring, "peek start", false, Phase::Scoring, none},
            {Phase::Scoring, "peek stop", false, Phase::Scoring, none},
            {Phase::Scoring, "submit", false, Phase::Scoring, none},
            {Phase::Scoring, "cancel", true, Phase::Results, {"result:Cancelled", "phase:Results"}},
            {Phase::Scoring, "dismiss", false, Phase::Scoring, none},

            {Phase::Results, "start", false, Phase::Results, none},
            {Phase::Results, "end reading", false, Phase::Results, none},
            {Phase::Results, "peek start", false, Phase::Results, none},
            {Phase::Results, "peek stop", false, Phase::Results, none},
            {Phase::Results, "submit", false, Phase::Results, none},
            {Phase::Results, "cancel", false, Phase::Results, none},
            {Phase::Results, "dismiss", true, Phase::Idle, {"phase:Idle"}},
        };
        for (const Row& row : rows) {
            QTest::addRow("%s / %s", qPrintable(phase_label(row.phase)), row.command)
                << row.phase << QString::fromLatin1(row.command) << row.taken << row.next
                << row.heard;
        }
    }

    void commands_in_every_phase() {
        QFETCH(Phase, phase);
        QFETCH(QString, command);
        QFETCH(bool, taken);
        QFETCH(Phase, next);
        QFETCH(QStringList, signals_sent);
        SessionHarness h;
        h.reach(phase);
        QCOMPARE(h.session->phase(), phase);
        h.heard.clear();
        QCOMPARE(session_commands().at(command)(h), taken);
        QCOMPARE(h.session->phase(), next);
        QCOMPARE(h.heard, signals_sent);
        // Nothing arrives later either: a cancelled score stays unheard. (A session
        // still scoring goes on to its result, which the other tests follow.)
        if (next == Phase::Scoring) return;
        h.score_gate.open();
        QTest::qWait(50);
        QCOMPARE(h.heard, signals_sent);
    }

    // The peek, the clock and the points: a held peek costs its whole seconds, the
    // clock moves the phases, and a maximised window counts.
    void the_clock_drives_the_phases_and_the_points() {
        SessionHarness h;
        h.start();
        h.session->set_window_maximized(true);
        h.advance(299);
        QCOMPARE(h.session->phase(), Phase::Reading);
        h.advance(1);
        QCOMPARE(h.session->phase(), Phase::Recall);
        QCOMPARE(h.session->reading_seconds(), 300);
        QVERIFY(h.session->peek_start());
        QVERIFY(!h.session->peek_start());  // a held key repeats
        h.now += std::chrono::milliseconds(4500);
        QVERIFY(h.session->peek_stop());
        QCOMPARE(h.session->peek_seconds(), 4);
        h.session->set_recall_draft(QStringLiteral("light makes sugar"));
        h.advance(290);
        QVERIFY(h.session->peek_start());
        QSignalSpy results(h.session.get(), &StudySession::result_ready);
        h.advance(6);
        QCOMPARE(h.session->phase(), Phase::Scoring);  // time is up: the draft goes
        QCOMPARE(h.session->peek_seconds(), 4 + 6);    // the held peek ended with the page
        h.score_gate.release_next();
        QTRY_COMPARE(results.count(), 1);
        const auto result = results.first().first().value<StudyResult>();
        QCOMPARE(result.outcome, StudyResult::Outcome::Scored);
        QCOMPARE(result.reading_seconds, 300);
        QCOMPARE(result.points, 42 + 10 - 10);  // half the score, maximised, peeked
        QCOMPARE(result.focus_percent, std::optional<int>());
        QVERIFY(h.completed());
        QCOMPARE(h.store.facade->get_card(h.card_id)->study_count, 1);
    }

    void scoring_failure_keeps_nothing() {
        SessionHarness h;
        h.reach(Phase::Scoring);
        h.heard.clear();
        h.score_gate.release_next(true);
        QTRY_COMPARE(h.session->phase(), Phase::Results);
        QCOMPARE(h.heard, (QStringList{"result:Failed", "phase:Results"}));
        QVERIFY(!h.completed());
        QCOMPARE(h.store.facade->get_card(h.card_id)->study_count, 0);
    }

    // Two distractions in a tracked session under each penalty mode: the points and
    // the penalty seconds kept with the session follow the mode; the score does not.
    void distractions_cost_what_the_mode_says_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("stored_seconds");
        // 85 gives 42, minus 10 for a window not maximised: 32 before the distractions.
        QTest::newRow("time") << QStringLiteral("time") << 32 - 2 * 5 << 10;
        QTest::newRow("score") << QStringLiteral("score") << 30 << 0;  // 32 less 4 %
        QTest::newRow("both") << QStringLiteral("both") << 21 << 10;   // 22 less 4 %
        QTest::newRow("none") << QStringLiteral("none") << 32 << 0;
    }
    void distractions_cost_what_the_mode_says() {
        QFETCH(QString, mode);
        QFETCH(int, points);
        QFETCH(int, stored_seconds);
        keep_the_camera_closed();
        SessionHarness h;
        StudyPlan plan = h.plan();
        plan.eye_tracking = true;
        plan.eyetrack.penalty_mode = mode.toStdString();
        QVERIFY(h.session->start(plan));
        QTRY_VERIFY(h.session->material_ready());
        QVERIFY(h.session->tracked());
        h.session->end_reading();
        look_away_for_two_distractions(h.session->tracker());
        QCOMPARE(h.session->tracker().stats().total_distractions, 2);

        QSignalSpy results(h.session.get(), &StudySession::result_ready);
        h.session->submit(QStringLiteral("light makes sugar"));
        h.score_gate.release_next();
        QTRY_COMPARE(results.count(), 1);
        const auto result = results.first().first().value<StudyResult>();
        QCOMPARE(result.score, 85.0);
        QCOMPARE(result.points, points);
        const Session stored = *h.store.store.get_session(*h.session->session_id());
        QCOMPARE(stored.distraction_count, 2);
        QCOMPARE(stored.penalty_seconds, std::int64_t(stored_seconds));
    }

    // Gaze tracking switched off in the settings: no camera, no focus figures, and
    // the session's row says it was not tracked.
    void gaze_tracking_off_runs_without_the_camera() {
        keep_the_camera_closed();
        SessionHarness h;
        StudyPlan plan = h.plan();
        plan.eye_tracking = true;
        plan.eyetrack.enabled = false;
        QVERIFY(h.session->start(plan));
        QVERIFY(!h.session->tracked());
        QVERIFY(!h.session->tracker()._camera_worker());
        QVERIFY(!h.store.store.get_session(*h.session->session_id())->eye_tracking_enabled);
        QTRY_VERIFY(h.session->material_ready());
        h.session->end_reading();
        QSignalSpy results(h.session.get(), &StudySession::result_ready);
        h.session->submit(QStringLiteral("light makes sugar"));
        h.score_gate.release_next();
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.first().first().value<StudyResult>().focus_percent, std::optional<int>());
    }

    // The material still being extracted when the user cancels never reaches the
    // session, and the next session waits for its own.
    void late_material_after_a_cancel_is_dropped() {
        SessionHarness h;
        h.hold_material = true;
        h.start();
        QVERIFY(h.session->cancel());
        h.heard.clear();
        h.material_gate.release_next();
        QTest::qWait(100);
        QVERIFY(!h.session->material_ready());
        QVERIFY(h.heard.isEmpty());
        QVERIFY(h.session->findChildren<BackgroundJob*>().isEmpty());
    }

    // A second session after each way the first one ended, with the first one's
    // late answer released while the second is being scored.
    void second_session_after_each_ending_data() {
        QTest::addColumn<QString>("ending");
        for (const char* ending :
             {"cancel reading", "cancel recall", "cancel scoring", "scored", "failed"}) {
            QTest::newRow(ending) << QString::fromLatin1(ending);
        }
    }
    void second_session_after_each_ending() {
        QFETCH(QString, ending);
        SessionHarness h;
        h.next_score = 30;
        if (ending == "cancel reading") {
            h.reach(Phase::Reading);
        } else if (ending == "cancel recall") {
            h.reach(Phase::Recall);
        } else {
            h.reach(Phase::Scoring);
        }
        if (ending.startsWith("cancel")) {
            QVERIFY(h.session->cancel());
        } else {
            h.score_gate.release_next(ending == "failed");
            QTRY_COMPARE(h.session->phase(), Phase::Results);
        }
        h.session->dismiss();
        QCOMPARE(h.session->phase(), Phase::Idle);

        h.next_score = 85;
        const int calls_before = h.score_gate.calls();
        h.reach(Phase::Scoring);
        QTRY_COMPARE(h.score_gate.calls(), calls_before + 1);
        QSignalSpy results(h.session.get(), &StudySession::result_ready);
        // The first session's answer (if it is still waiting) comes first and is
        // dropped; the second session's own comes next.
        h.score_gate.release_next();
        h.score_gate.release_next();
        QTRY_COMPARE(h.session->phase(), Phase::Results);
        QTest::qWait(50);
        QCOMPARE(results.count(), 1);
        const auto result = results.first().first().value<StudyResult>();
        QCOMPARE(result.outcome, StudyResult::Outcome::Scored);
        QCOMPARE(result.score, 85.0);
    }
};

KESTROVA_TEST(StudySessionTest);
#include "test_study_session.moc"
