// Scoring that fails, as a student meets it: each cause says what went wrong in a
// box the keyboard answers, and the session ends so that the next one can start.
// No key first (the student then types one into Settings → API, as the message
// says), then replies that cannot be read, then a service that is gone.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

#include "journeys/journey_program.h"
#include "journeys/study_journey.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova::test;

namespace {

const std::string NO_KEY = "Could not score your recall: no API key is set (Settings → API).";
const std::string NO_ANSWER = "Could not score your recall: the AI service did not answer.";
const std::string UNREADABLE =
    "Could not score your recall: the AI service's reply could not be read.";

// One session from the selection to its failed scoring and back to the selection.
void session_that_fails(JourneyProgram& program, const std::string& message) {
    select_study_document(program, STUDY_TEXT_TITLE);
    if (QTest::currentTestFailed()) return;
    QVERIFY(program.click(named("startSessionButton")));
    QVERIFY2(program.find(named("studyReadingView"), 20000), "the reading page did not open");
    recall_after_reading(program, QStringLiteral("Cells divide"));
    if (QTest::currentTestFailed()) return;
    QVERIFY(program.click(showing("Finish session")));
    QVERIFY2(
        program.find(showing_part(message).in_box(), 30000),
        qPrintable(QStringLiteral("no box saying \"%1\"").arg(QString::fromStdString(message))));
    program.screenshot(QStringLiteral("failure-box"));
    program.key(QStringLiteral("Return"));
    QVERIFY(program.wait_until_gone(showing_part(message).in_box()));
    QVERIFY2(program.click(showing("CONTINUE"), 15000), "no way back from the results");
    QVERIFY2(program.find(named("startSessionButton"), 10000), "the selection did not come back");
}

}  // namespace

class ScoringFailureJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_cause_is_told_and_the_next_session_starts() {
        auto service = std::make_unique<FakeOpenAIServer>();
        JourneyProgram program(QStringLiteral("scoring_failures"));
        RecordsOnFailure records(program);
        program.environment().insert(QStringLiteral("KESTROVA_NO_SIGN_IN_CHECK"),
                                     QStringLiteral("1"));
        program.environment().insert(QStringLiteral("OPENAI_BASE_URL"),
                                     QString::fromStdString(service->base_url()));
        // No key anywhere, and no camera to watch.
        QFile settings(program.config_file());
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[eyetrack]\nenabled = false\n");
        settings.close();
        seed_study_documents(program);
        QVERIFY(program.start());

        session_that_fails(program, NO_KEY);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(service->request_count(), std::size_t{0});

        // The student does what the message says.
        QVERIFY(program.click(labelled("Settings")));
        QVERIFY(program.click(showing("API").of_class("QPushButton")));
        QVERIFY(program.click(labelled("API key")));
        program.type(QStringLiteral("sk-journey-key"));
        QVERIFY(program.click(labelled("Save settings")));

        // A 200 whose body is no completion, then a completion whose content is JSON
        // but not an object.
        service->set_reply({200, R"({"status": "ok"})"});
        session_that_fails(program, UNREADABLE);
        if (QTest::currentTestFailed()) return;
        QVERIFY(service->request_count() >= 1);
        QCOMPARE(service->last_request()->header("Authorization"),
                 std::string("Bearer sk-journey-key"));
        service->reply_with_content("[80, 20]");
        session_that_fails(program, UNREADABLE);
        if (QTest::currentTestFailed()) return;

        // The service is gone.
        service.reset();
        session_that_fails(program, NO_ANSWER);
    }
};

KESTROVA_TEST(ScoringFailureJourney);
#include "test_scoring_failure_journey.moc"
