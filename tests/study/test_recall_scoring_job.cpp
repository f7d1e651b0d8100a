// A recall scored in the background as the study session scores it, against the
// fake chat service on 127.0.0.1: one delivery per run, on the interface thread, for
// good and unreadable replies, service and network failures and a missing key; its
// inputs reach the request.
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/ai/ai_reviewer.h"
#include "core/config.h"
#include "gui/kit/background_job.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Saved in the settings by default, later put in the environment, and compared with the
// Authorization header.
constexpr const char* API_KEY = "sk-study-test-key";

// Model content with score 80, one recalled and one missed item, and the feedback "Solid."; rows
// wrap it as a completion, plain or fenced.
const std::string GOOD_REPLY =
    R"({"score": 80, "recalled": ["Mitosis has four phases"], "missed": ["Cytokinesis"],)"
    R"( "feedback": "Solid.", "suggested_sm2_rating": 4})";

// A saved key (or none) and every chat client pointed at the fake service.
struct ScoringService {
    // Saves the key, or an empty one for nullopt, before any scoring reads the settings. The
    // destructor removes the config file and ignores any error, so a missing file raises nothing.
    explicit ScoringService(const std::optional<std::string>& api_key = std::string(API_KEY)) {
        AppConfig config;
        config.openai.api_key = api_key.value_or("");
        save_config(config);
    }
    ~ScoringService() {
        std::error_code ignored;
        std::filesystem::remove(get_config_path(), ignored);
    }

    // Declared before base_url, which refers to it, so the server is built first and destroyed
    // last. environment_key clears OPENAI_API_KEY, so only the saved key counts unless a test sets
    // it again.
    FakeOpenAIServer server;
    ScopedOpenAIBaseUrl base_url{server};
    ScopedEnvVar environment_key{"OPENAI_API_KEY", std::nullopt};
};

struct ScoringInputs {
    QString material;
    QString recall;
    QString title;
    // Zero unless a test sets it, so the score equals the raw score.
    double focus_penalty_percent = 0.0;
};

// Starts the scoring on a job owned by `owner`; each delivery is counted, with the
// thread it arrived on.
struct ScoringDeliveries {
    // count checks one delivery per run; delivered_on records the thread each delivery ran on.
    int count = 0;
    JobResult<RecallScoreResult> last;
    QThread* delivered_on = nullptr;
};

// The work lambda copies the inputs, because it runs on another thread after the caller's inputs
// may be gone. The delivery lambda holds deliveries by reference, so they must outlive any
// delivery; ScoringRun's member order and the owner-deletion test both keep that.
BackgroundJob* start_scoring(QObject* owner, const ScoringInputs& inputs,
                             ScoringDeliveries& deliveries) {
    return BackgroundJob::start(
        owner,
        [inputs](const JobStop&) {
            return score_recall(inputs.material.toStdString(), inputs.recall.toStdString(),
                                inputs.title.toStdString(), std::nullopt,
                                inputs.focus_penalty_percent);
        },
        [&deliveries](JobResult<RecallScoreResult> result) {
            ++deliveries.count;
            deliveries.delivered_on = QThread::currentThread();
            deliveries.last = std::move(result);
        });
}

// Runs one scoring to its delivery and checks that exactly one came.
struct ScoringRun {
    // Waits up to 20 seconds for a delivery, then for the thread to finish, then handles pending
    // events so a second delivery would be counted. A failed check returns from the constructor
    // only, so tests check QTest::currentTestFailed after building a run.
    explicit ScoringRun(const ScoringInputs& inputs) {
        BackgroundJob* job = start_scoring(&owner, inputs, deliveries);
        QTRY_VERIFY_WITH_TIMEOUT(deliveries.count > 0, 20000);
        // Nothing else may follow once the thread is done.
        job->wait();
        QCoreApplication::processEvents();
        QCOMPARE(deliveries.count, 1);
        job->abandon();
    }

    // result() returns an empty RecallScoreResult when nothing was scored, so callers need not
    // check first.
    bool scored() const { return deliveries.last.value.has_value(); }
    RecallScoreResult result() const { return deliveries.last.value.value_or(RecallScoreResult{}); }
    QString error_text() const { return deliveries.last.error; }

    // The deliveries outlive the owner, which ends the job.
    ScoringDeliveries deliveries;
    // Members are destroyed in reverse order, so the owner, and the job it ends, go before the
    // deliveries they write to.
    QObject owner;
};

// The first message's content is the prompt, with the title, content and recall sections the tests
// search for.
std::string sent_prompt(const FakeOpenAIServer& server) {
    return server.last_request()->json()["messages"][0]["content"].get<std::string>();
}

}  // namespace

class RecallScoringJobTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replies_data();
    void replies();
    void results_arrive_on_the_interface_thread();
    void inputs_reach_the_request();
    void empty_recall_is_scored();
    void missing_key_fails_without_a_request();
    void unreachable_service_fails();
    void deleting_the_owner_of_a_running_scoring_waits_for_it();
};

// Each row gives the status and body the fake returns, whether a score comes back, and either the
// score with its feedback or the error text. Fenced JSON scores like plain JSON. Prose that is not
// JSON falls back to a score of 50 with a parse message. A JSON array, a score that is not a
// number, an HTTP error or a body that is not JSON fail instead. HTTP errors carry the status and
// the service's own message.
void RecallScoringJobTest::replies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("scored");
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("feedback_or_error");
    QTest::newRow("a scored recall")
        << 200 << QString::fromStdString(FakeOpenAIServer::completion_body(GOOD_REPLY)) << true
        << 80.0 << "Solid.";
    QTest::newRow("a fenced reply") << 200
                                    << QString::fromStdString(FakeOpenAIServer::completion_body(
                                           "```json\n" + GOOD_REPLY + "\n```"))
                                    << true << 80.0 << "Solid.";
    QTest::newRow("a reply that is not JSON falls back")
        << 200 << QString::fromStdString(FakeOpenAIServer::completion_body("I would say about 70."))
        << true << 50.0 << "Unable to parse AI response. Please try again.";
    QTest::newRow("JSON that is not an object")
        << 200 << QString::fromStdString(FakeOpenAIServer::completion_body("[80]")) << false << 0.0
        << "The AI reply is not a JSON object.";
    QTest::newRow("a score that is not a number")
        << 200 << QString::fromStdString(FakeOpenAIServer::completion_body(R"({"score": "high"})"))
        << false << 0.0 << "The AI reply holds a score that is not a number.";
    QTest::newRow("the service fails with 500")
        << 500
        << QString::fromStdString(
               FakeOpenAIServer::error_body("The server had an error", "server_error"))
        << false << 0.0 << "OpenAI API error (HTTP 500): The server had an error";
    QTest::newRow("a rejected key")
        << 401 << QString::fromStdString(FakeOpenAIServer::error_body("Incorrect API key provided"))
        << false << 0.0 << "OpenAI API error (HTTP 401): Incorrect API key provided";
    QTest::newRow("a completion that is not JSON")
        << 200 << QStringLiteral("<html>gateway</html>") << false << 0.0
        << "The OpenAI API sent a reply that is not JSON.";
}

void RecallScoringJobTest::replies() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, scored);
    QFETCH(double, score);
    QFETCH(QString, feedback_or_error);

    // Built before the run, so the key is saved and the address set before scoring starts.
    ScoringService service;
    service.server.set_reply({status, body.toStdString()});
    ScoringRun run({QStringLiteral("Mitosis has four phases."), QStringLiteral("Four phases"),
                    QStringLiteral("Study Session")});
    // A failed wait leaves no result to check.
    if (QTest::currentTestFailed()) return;

    // One request per row, failures included.
    QCOMPARE(service.server.request_count(), std::size_t{1});
    QCOMPARE(run.scored(), scored);
    if (scored) {
        QCOMPARE(run.result().score(), score);
        QCOMPARE(QString::fromStdString(run.result().feedback()), feedback_or_error);
    } else {
        QCOMPARE(run.error_text(), feedback_or_error);
    }
}

// A success and a 503 must both be delivered on the application's main thread. Each run sits in
// its own block, so its owner and job are gone before the next starts.
void RecallScoringJobTest::results_arrive_on_the_interface_thread() {
    ScoringService service;
    const ScoringInputs inputs{QStringLiteral("material"), QStringLiteral("recall"), QString()};

    service.server.reply_with_content(GOOD_REPLY);
    {
        ScoringRun run(inputs);
        QVERIFY(run.scored());
        QCOMPARE(run.deliveries.delivered_on, qApp->thread());
    }

    service.server.reply_with_error(503, "Overloaded");
    {
        ScoringRun run(inputs);
        QVERIFY(!run.scored());
        QCOMPARE(run.deliveries.delivered_on, qApp->thread());
    }
}

void RecallScoringJobTest::inputs_reach_the_request() {
    ScoringService service;
    service.server.reply_with_content(GOOD_REPLY);
    // Non-ASCII material must reach the prompt unchanged. A 10 % penalty turns the raw 80 into 80
    // × 0.9 = 72, and the raw score is kept beside it.
    ScoringRun run({QStringLiteral("Zellteilung – Mitose ✓"),
                    QStringLiteral("Die Zelle teilt sich"), QStringLiteral("Study Session"), 10.0});
    if (QTest::currentTestFailed()) return;

    const std::string prompt = sent_prompt(service.server);
    QVERIFY(prompt.find("TITLE: Study Session\n") != std::string::npos);
    QVERIFY(prompt.find("ORIGINAL CONTENT:\nZellteilung – Mitose ✓\n") != std::string::npos);
    QVERIFY(prompt.find("STUDENT'S RECALL RESPONSE:\nDie Zelle teilt sich\n") != std::string::npos);
    // The focus penalty is applied by the service: 80 less 10 %.
    QCOMPARE(run.result().raw_score(), 80.0);
    QCOMPARE(run.result().score(), 72.0);
    QCOMPARE(run.result().focus_penalty_percent(), 10.0);
    QCOMPARE(run.result().recalled(), std::vector<std::string>{"Mitosis has four phases"});
    QCOMPARE(run.result().missed(), std::vector<std::string>{"Cytokinesis"});
}

void RecallScoringJobTest::empty_recall_is_scored() {
    ScoringService service;
    service.server.reply_with_content(R"({"score": 0, "recalled": [], "missed": ["All"]})");
    // An empty QString recall is still sent, leaving the recall heading followed by a blank line,
    // and the reply's score of 0 comes back as a score rather than an error.
    ScoringRun run(
        {QStringLiteral("Mitosis has four phases."), QString(), QStringLiteral("Study Session")});
    if (QTest::currentTestFailed()) return;

    QCOMPARE(service.server.request_count(), std::size_t{1});
    QVERIFY(sent_prompt(service.server).find("STUDENT'S RECALL RESPONSE:\n\n") !=
            std::string::npos);
    QVERIFY(run.scored());
    QCOMPARE(run.result().score(), 0.0);
}

void RecallScoringJobTest::missing_key_fails_without_a_request() {
    // nullopt saves an empty key, and the environment key is cleared. The first run must fail with
    // MISSING_API_KEY_MESSAGE and send nothing. Its block ends that run before the environment
    // changes.
    ScoringService service(std::nullopt);
    service.server.reply_with_content(GOOD_REPLY);
    const ScoringInputs inputs{QStringLiteral("material"), QStringLiteral("recall"),
                               QStringLiteral("Study Session")};
    {
        ScoringRun run(inputs);
        if (QTest::currentTestFailed()) return;
        QVERIFY(!run.scored());
        QCOMPARE(run.error_text(), QString::fromUtf8(MISSING_API_KEY_MESSAGE));
        QCOMPARE(service.server.request_count(), std::size_t{0});
    }
    // The environment's key stands in for a key missing in the settings.
    ScopedEnvVar environment_key("OPENAI_API_KEY", std::string(API_KEY));
    // With only OPENAI_API_KEY set, the run succeeds and sends that key as a Bearer token.
    ScoringRun run(inputs);
    if (QTest::currentTestFailed()) return;
    QVERIFY(run.scored());
    QCOMPARE(service.server.last_request()->header("Authorization"),
             std::string("Bearer ") + API_KEY);
}

void RecallScoringJobTest::unreachable_service_fails() {
    std::string closed_url;
    {
        FakeOpenAIServer gone;
        closed_url = gone.base_url();
    }
    ScoringService service;
    // Set after the service; the error must name the closed address, so this setting is the one
    // the client uses.
    ScopedEnvVar base_url("OPENAI_BASE_URL", closed_url);
    ScoringRun run(
        {QStringLiteral("material"), QStringLiteral("recall"), QStringLiteral("Study Session")});
    if (QTest::currentTestFailed()) return;

    QVERIFY(!run.scored());
    const QString expected_start =
        QStringLiteral("Could not reach the OpenAI API at %1/chat/completions: ")
            .arg(QString::fromStdString(closed_url));
    // Only the start is fixed; the text after the colon describes the network failure.
    QVERIFY2(run.error_text().startsWith(expected_start), qPrintable(run.error_text()));
}

void RecallScoringJobTest::deleting_the_owner_of_a_running_scoring_waits_for_it() {
    ScoringService service;
    // The reply is held back 300 ms, so the job is still running when its owner is deleted.
    service.server.set_reply({200, FakeOpenAIServer::completion_body(GOOD_REPLY),
                              "application/json", std::chrono::milliseconds(300)});
    auto owner = std::make_unique<QObject>();
    ScoringDeliveries deliveries;
    BackgroundJob* job = start_scoring(
        owner.get(), {QStringLiteral("material"), QStringLiteral("recall"), QString()}, deliveries);
    QVERIFY(job->is_running());
    // Waiting for the request to arrive makes the deletion land mid-request rather than before the
    // work starts.
    QTRY_COMPARE(service.server.request_count(), std::size_t{1});
    owner.reset();
    // The result of a scoring whose owner is gone is dropped, not delivered to a dead object.
    QCoreApplication::processEvents();
    QCOMPARE(deliveries.count, 0);
}

KESTROVA_TEST(RecallScoringJobTest);
#include "test_recall_scoring_job.moc"
