// A whole study session on the real program, with and without hardcore mode: the
// same steps through the screen, and in hardcore mode every key still reaches the
// program that holds the keyboard.
#include <QTest>

#include "journeys/journey_program.h"
#include "journeys/study_journey.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova::test;

namespace {

void study_journey(const QString& name, bool hardcore) {
    FakeOpenAIServer service;
    JourneyProgram program(name);
    RecordsOnFailure records(program);
    prepare_session_program(program, service, hardcore);
    if (QTest::currentTestFailed()) return;
    QVERIFY(program.start());
    run_study_session(program, service);
}

}  // namespace

class StudyJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_recalls_and_is_scored() { study_journey(QStringLiteral("study"), false); }
};

class HardcoreStudyJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_recalls_and_is_scored_in_hardcore_mode() {
        study_journey(QStringLiteral("study_hardcore"), true);
    }
};

KESTROVA_TEST(StudyJourney);
KESTROVA_TEST(HardcoreStudyJourney);
#include "test_study_journey.moc"
