// A recall that cannot be scored, and a session that cannot start, against the fake
// chat service and a real store: each cause has its own words, and the study screen
// is ready for the next session afterwards.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "gui/views/study/chiseled_module.h"
#include "gui/views/study/study_results_view.h"
#include "study_mode_harness.h"
#include "support/test_registry.h"

using namespace kestrova;
using kestrova::test::FakeOpenAIServer;
using kestrova::test::Harness;

// Runs each way a recall can fail to be scored, and one way a session can fail to start, through
// the shared Harness. Each case checks what the study screen shows, what the store keeps and that
// the screen can be used again afterwards.
class StudyScoringFailureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each cause of a failed scoring has its own words; the session ends and a new
    // one starts afterwards.
    void scoring_failure_shows_zero_results_data() {
        // The cause column only picks which of the setup lines in the test body apply. Message is
        // the exact text that the results page shows and that the warning box's text starts with.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("message");
        // Two causes share each wording: no answer covers a service that is down and one that
        // returns an error, while unreadable covers a 200 reply without a completion and content
        // that is JSON but not an object.
        const QString no_answer =
            QStringLiteral("Could not score your recall: the AI service did not answer.");
        const QString unreadable = QStringLiteral(
            "Could not score your recall: the AI service's reply could not be read.");
        QTest::newRow("no key")
            << "no key"
            << "Could not score your recall: no API key is set (Settings → API).";
        QTest::newRow("service down") << "service down" << no_answer;
        QTest::newRow("service error") << "service error" << no_answer;
        QTest::newRow("200 that is not a completion") << "not a completion" << unreadable;
        QTest::newRow("JSON that is not an object") << "not an object" << unreadable;
    }
    void scoring_failure_shows_zero_results() {
        QFETCH(QString, cause);
        QFETCH(QString, message);
        Harness h;
        std::string dead_base;
        if (cause == "service down") {
            // The server goes out of scope at the closing brace, so the recorded base URL names a
            // server that no longer exists.
            FakeOpenAIServer gone;
            dead_base = gone.base_url();
        }
        // Every cause except service down points scoring at the harness's fake server. The
        // variable stays set for the rest of this test.
        const test::ScopedEnvVar base_url("OPENAI_BASE_URL",
                                          dead_base.empty() ? h.ai.server.base_url() : dead_base);
        // Clears the saved chat service settings so that scoring has no key to send.
        if (cause == "no key") test::save_openai_config(std::nullopt);
        if (cause == "service error") h.ai.server.reply_with_error(500, "The server had an error");
        // A 200 reply whose body carries only an id and no completion content.
        if (cause == "not a completion") h.ai.server.set_reply({200, R"({"id": "chatcmpl-1"})"});
        // Valid JSON content, but an array rather than the object that scoring reads.
        if (cause == "not an object") h.ai.server.reply_with_content("[80]");
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        QSignalSpy finished(&view, &StudyModeView::scoring_finished);
        h.start({id});
        h.reach_recall();
        // Submits the recall directly, without waiting for the recall timer to run out.
        view._submit_recall(QStringLiteral("alpha"));
        // Scoring finishes asynchronously, so the test waits for the signal; its first argument is
        // false when scoring failed.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        // A failed scoring still moves to the results page, with the cause's words in the recalled
        // module and 0 points.
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::ResultsPage));
        QCOMPARE(view.results_view()->recalled_module()->text(), message);
        QCOMPARE(view.results_view()->points_card()->value(), QStringLiteral("0"));
        QTRY_VERIFY(h.boxes.titles().contains(QStringLiteral("AI Scoring Unavailable")));
        // The last box request is the scoring warning. Its text is the same message followed by a
        // blank line and the error detail.
        const MessageBoxRequest& box = h.boxes.requests.back();
        QCOMPARE(box.title, QStringLiteral("AI Scoring Unavailable"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY2(box.text.startsWith(message + QStringLiteral("\n\nError: ")),
                 qPrintable(box.text));
        // The session is not marked completed, the document gains no study and the session ends
        // once.
        QVERIFY(!h.store.store.get_session(*view._session_id())->completed);
        QCOMPARE(h.study_count(id), 0);
        QCOMPARE(h.ended, 1);

        // Continue returns to selection, and a second start works, so started reaches 2.
        view.results_view()->continue_btn()->click();
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::SelectionPage));
        QVERIFY(!view._session_active());
        h.start({id});
        QVERIFY(view._session_active());
        QCOMPARE(h.started, 2);
    }

    // Pressing start when the documents cannot be read is told, and nothing starts.
    void unreadable_documents_do_not_start_a_session() {
        // The start button is enabled before the facade is closed, so the failure comes only from
        // the documents being unreadable at the moment start is pressed.
        Harness h;
        const auto id = h.add_text("A", "alpha");
        StudyModeView& view = h.open();
        QListWidget* list = view.selection_view()->docs_list();
        for (int row = 0; row < list->count(); ++row) {
            // Rows carry the card id under Qt::UserRole; only the row for this document is
            // selected.
            if (list->item(row)->data(Qt::UserRole).toLongLong() == id) {
                list->item(row)->setSelected(true);
            }
        }
        QVERIFY(view.selection_view()->start_btn()->isEnabled());
        // Closing the facade makes the documents unreadable at the moment start is pressed.
        h.store.facade->close();
        view.selection_view()->start_btn()->click();
        QCOMPARE(view.stack()->currentIndex(), int(StudyModeView::SelectionPage));
        QVERIFY(!view._session_active());
        QCOMPARE(h.started, 0);
        // Exactly one box appears, with this title, and the page stays on selection with no
        // session started.
        QCOMPARE(h.boxes.titles(), QStringList{"Action Failed"});
        QVERIFY(h.boxes.requests[0].text.startsWith(
            "The session could not start: its documents could not be read.\n\n"));
    }
};

KESTROVA_TEST(StudyScoringFailureTest);
#include "test_scoring_failures.moc"
