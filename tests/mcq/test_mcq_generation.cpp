// Generating a quiz over real HTTP against the fake chat-completions service: from
// pasted text and from a library study text, with good, malformed and missing
// replies, and the limit on the pasted text.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <algorithm>

#include "ai/ai_fixture.h"
#include "gui/kit/background_job.h"
#include "gui/views/mcq/generation_page.h"
#include "gui/views/mcq/question_generation.h"
#include "mcq_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Upper bound for each wait on a real HTTP round trip to the fake service.
constexpr int GENERATION_TIMEOUT_MS = 20000;

// Two multiple-choice questions plus a recall item; one answer is given as a lettered option and
// one as the bare option text, and both must map to the right option index.
const std::string GOOD_REPLY = R"({"mcq": [
  {"question": "Capital of France?", "options": ["Rome", "Paris", "Oslo", "Bern"],
   "correct_answer": "B) Paris", "explanation": "It is."},
  {"question": "2 + 2?", "options": ["4", "5", "6", "7"], "correct_answer": "4",
   "explanation": "Sums."}],
  "recall": [{"question": "Q", "answer": "A", "key_points": []}]})";

// The prompt's user message is the second chat message; tests search it for the source text they
// sent.
std::string user_message(const FakeOpenAIServer& server) {
    return server.last_request()->json()["messages"][1]["content"].get<std::string>();
}

// Presses "Generate Questions (AI)" and waits until the generation has reported.
bool generate(McqPageFixture& f) {
    mcq::GenerationPage* page = f.view->generation_page();
    QTest::mouseClick(page->generate_button(), Qt::LeftButton);
    // Returns false if the generation is still running when the timeout ends; callers wrap it in
    // QVERIFY.
    return QTest::qWaitFor([&] { return !f.view->is_generating(); }, GENERATION_TIMEOUT_MS);
}

// The hub's generate button must switch the stack to the generation page.
void open_generation(McqPageFixture& f) {
    QTest::mouseClick(f.view->hub_page()->generate_button(), Qt::LeftButton);
    QCOMPARE(f.current_page(), int(MCQPracticeView::GenerationPage));
}

QStringList box_items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

}  // namespace

class McqGenerationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void from_pasted_text();
    void replies_that_start_no_quiz_data();
    void replies_that_start_no_quiz();
    void from_a_library_study_text();
    void unreadable_library_document_is_told();
    void pasted_text_limit();
    void blank_source_sends_nothing();
    void generation_reports_exactly_once_data();
    void generation_reports_exactly_once();
};

void McqGenerationTest::from_pasted_text() {
    AiFixture ai;
    ai.server.reply_with_content(GOOD_REPLY);
    McqPageFixture f;
    // The key is set on the config after the view is built, yet the request must carry it, so the
    // view reads the config when generating.
    f.config.openai.api_key = TEST_API_KEY;
    open_generation(f);
    mcq::GenerationPage* page = f.view->generation_page();
    page->text_edit()->setPlainText(QStringLiteral("Paris is the capital of France."));

    QTest::mouseClick(page->generate_button(), Qt::LeftButton);
    // While the request runs the button shows its busy caption and is disabled, so a second click
    // cannot start another generation.
    QCOMPARE(page->generate_button()->text(), QStringLiteral("Generating..."));
    QVERIFY(!page->generate_button()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(f.current_page(), int(MCQPracticeView::QuestionPage),
                              GENERATION_TIMEOUT_MS);

    QCOMPARE(page->generate_button()->text(), mcq::GENERATE_CAPTION);
    QVERIFY(page->generate_button()->isEnabled());
    QCOMPARE(f.view->quiz().title, std::string("AI Session"));
    // Starting the quiz shuffles it, so questions are sorted by text before comparing; "B) Paris"
    // became index 1 and "4" became index 0.
    QuestionList played = f.view->quiz().questions;
    std::sort(played.begin(), played.end(),
              [](const auto& a, const auto& b) { return a.question < b.question; });
    QCOMPARE(played,
             (QuestionList{{"2 + 2?", {"4", "5", "6", "7"}, {0}},
                           {"Capital of France?", {"Rome", "Paris", "Oslo", "Bern"}, {1}}}));
    QCOMPARE(ai.server.request_count(), std::size_t(1));
    QCOMPARE(ai.server.last_request()->header("Authorization"),
             std::string("Bearer ") + TEST_API_KEY);
    // The source text appears in the prompt after "TEXT:" with the prompt's own indentation, so a
    // change to the prompt layout breaks this search.
    QVERIFY(user_message(ai.server).find("TEXT:\n            Paris is the capital of France.\n") !=
            std::string::npos);
    // A successful generation opens no message box.
    QVERIFY(f.boxes->requests.empty());
}

void McqGenerationTest::replies_that_start_no_quiz_data() {
    QTest::addColumn<QString>("reply");  // "dead": nobody answers at the address
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");  // empty: no box

    // Replies that parse but hold no usable multiple-choice questions fail without a box; only a
    // parse error, an HTTP error or an unreachable service raise an Error box.
    QTest::newRow("no multiple-choice list") << R"({"recall": []})" << 200 << QString();
    QTest::newRow("questions without options")
        << R"({"mcq": [{"question": "Q?", "correct_answer": "x"}]})" << 200 << QString();
    QTest::newRow("reply not JSON")
        << "Sure! Here are your questions." << 200
        << "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
           "parsing value - invalid literal; last read: 'S'";
    QTest::newRow("service error") << "The model is overloaded." << 503
                                   << "OpenAI API error (HTTP 503): The model is overloaded.";
    QTest::newRow("no reply") << "dead" << 0 << "Could not reach the OpenAI API";
}

void McqGenerationTest::replies_that_start_no_quiz() {
    QFETCH(QString, reply);
    QFETCH(int, status);
    QFETCH(QString, error);
    AiFixture ai;
    // Declared outside the branch so the base-URL override lives until the end of the test.
    std::optional<ScopedOpenAIBaseUrl> dead_address;
    std::optional<FakeOpenAIServer> gone;
    // For the "dead" row a server is started only to obtain an address, the base URL is pointed at
    // it, and the server is destroyed, leaving nobody listening there.
    if (reply == QStringLiteral("dead")) {
        gone.emplace();
        dead_address.emplace(*gone);
        gone.reset();
    } else if (status == 200) {
        ai.server.reply_with_content(reply.toStdString());
    } else {
        ai.server.reply_with_error(status, reply.toStdString());
    }
    McqPageFixture f;
    f.config.openai.api_key = TEST_API_KEY;
    open_generation(f);
    mcq::GenerationPage* page = f.view->generation_page();
    page->text_edit()->setPlainText(QStringLiteral("Some study text."));
    QVERIFY(generate(f));
    // Lets the queued result and any message box run before the checks.
    QCoreApplication::processEvents();

    // The view stays on the generation page and no quiz is loaded.
    QCOMPARE(f.current_page(), int(MCQPracticeView::GenerationPage));
    QVERIFY(f.view->quiz().questions.empty());
    // The button is back so that the user can try again.
    QCOMPARE(page->generate_button()->text(), mcq::GENERATE_CAPTION);
    QVERIFY(page->generate_button()->isEnabled());
    if (error.isEmpty()) {
        QVERIFY(f.boxes->requests.empty());
    } else {
        QCOMPARE(f.boxes->titles(), QStringList{"Error"});
        QCOMPARE(f.boxes->requests[0].icon, QMessageBox::Critical);
        // Only the start of the box text is compared, so details after the error text are allowed.
        QVERIFY2(f.boxes->requests[0].text.startsWith(error),
                 qPrintable(f.boxes->requests[0].text));
    }
}

void McqGenerationTest::from_a_library_study_text() {
    AiFixture ai;
    ai.server.reply_with_content(GOOD_REPLY);
    McqPageFixture f;
    GUIDatabase& db = *f.facade.facade;
    db.create_subject("Geography");
    db.create_topic("Geography", "Documents");
    db.create_card("Geography", "Documents", "Capitals", "Paris is in France.", "study_text");
    // The pdf card must be left out of the document list, which takes study texts only.
    db.create_card("Geography", "Documents", "Atlas", "JVBERi0=", "pdf");
    // This untitled card is the subject's third card, index 2 counting from zero, and is listed as
    // "Doc 2".
    db.create_card("Geography", "Documents", "", "Untitled notes on Oslo.", "study_text");
    db.create_subject("Empty");

    open_generation(f);
    mcq::GenerationPage* page = f.view->generation_page();
    // Subjects follow the placeholder sorted by name, not in creation order.
    QCOMPARE(box_items(page->subject_box()),
             (QStringList{"Select Subject...", "Empty", "Geography"}));
    page->tabs()->setCurrentIndex(mcq::GenerationPage::FromLibrary);
    page->subject_box()->setCurrentText(QStringLiteral("Geography"));
    // Study texts only, an untitled one named by its place in the subject's cards.
    QCOMPARE(box_items(page->document_box()), (QStringList{"Capitals", "Doc 2"}));
    page->subject_box()->setCurrentText(QStringLiteral("Empty"));
    // A subject without study texts leaves the document box empty.
    QCOMPARE(page->document_box()->count(), 0);
    page->subject_box()->setCurrentText(QStringLiteral("Geography"));
    page->document_box()->setCurrentIndex(0);

    QVERIFY(generate(f));
    QTRY_COMPARE(f.current_page(), int(MCQPracticeView::QuestionPage));
    // The quiz title joins the subject and the document title with " - ".
    QCOMPARE(f.view->quiz().title, std::string("Geography - Capitals"));
    QVERIFY(user_message(ai.server).find("TEXT:\n            Paris is in France.\n") !=
            std::string::npos);

    // Choosing "Select Subject..." empties the documents again.
    page->subject_box()->setCurrentIndex(0);
    QCOMPARE(page->document_box()->count(), 0);
}

// A chosen document that cannot be read is told, and nothing is sent.
void McqGenerationTest::unreadable_library_document_is_told() {
    AiFixture ai;
    ai.server.reply_with_content(GOOD_REPLY);
    McqPageFixture f;
    GUIDatabase& db = *f.facade.facade;
    db.create_subject("Geography");
    db.create_topic("Geography", "Documents");
    db.create_card("Geography", "Documents", "Capitals", "Paris is in France.", "study_text");
    open_generation(f);
    mcq::GenerationPage* page = f.view->generation_page();
    page->tabs()->setCurrentIndex(mcq::GenerationPage::FromLibrary);
    page->subject_box()->setCurrentText(QStringLiteral("Geography"));
    page->document_box()->setCurrentIndex(0);
    // Closing the store after the document is chosen makes reading it fail when Generate is
    // pressed.
    db.close();
    QTest::mouseClick(page->generate_button(), Qt::LeftButton);
    // The failure is reported right after the click, so no generation is left running and no
    // request reaches the service.
    QVERIFY(!f.view->is_generating());
    QCOMPARE(ai.server.request_count(), std::size_t(0));
    QCOMPARE(f.boxes->titles(), QStringList{"Action Failed"});
    QVERIFY(f.boxes->requests[0].text.startsWith(
        "The document to generate questions from could not be read.\n\n"));
}

void McqGenerationTest::pasted_text_limit() {
    McqPageFixture f;
    open_generation(f);
    mcq::GenerationPage* page = f.view->generation_page();
    // The counter compares the text length with the 15000 limit, and the button is disabled only
    // when the text is over it.
    QCOMPARE(page->counter_label()->text(), QStringLiteral("0 / 15000 chars"));

    const struct {
        QString text;
        QString counter;
        bool enabled;
    } cases[] = {
        {QString(15000, QLatin1Char('x')), "15000 / 15000 chars", true},
        {QString(15001, QLatin1Char('x')), "15001 / 15000 chars", false},
        // A character outside the basic plane counts once.
        {QString(14999, QLatin1Char('x')) + QStringLiteral("🧠"), "15000 / 15000 chars", true},
        {QStringLiteral("short"), "5 / 15000 chars", true},
    };
    for (const auto& entry : cases) {
        page->text_edit()->setPlainText(entry.text);
        QCOMPARE(page->counter_label()->text(), entry.counter);
        QCOMPARE(page->generate_button()->isEnabled(), entry.enabled);
    }
    // Over the limit the button stays off on the library tab too.
    page->text_edit()->setPlainText(QString(15001, QLatin1Char('x')));
    page->tabs()->setCurrentIndex(mcq::GenerationPage::FromLibrary);
    QVERIFY(!page->generate_button()->isEnabled());

    // "← Back" and Esc both return to the hub.
    QTest::mouseClick(page->back_button(), Qt::LeftButton);
    QCOMPARE(f.current_page(), int(MCQPracticeView::HubPage));
    open_generation(f);
    QTest::keyClick(page->back_button(), Qt::Key_Escape);
    QCOMPARE(f.current_page(), int(MCQPracticeView::HubPage));
}

void McqGenerationTest::blank_source_sends_nothing() {
    AiFixture ai;
    ai.server.reply_with_content(GOOD_REPLY);
    McqPageFixture f;
    open_generation(f);
    mcq::GenerationPage* page = f.view->generation_page();
    // Whitespace alone counts as an empty source, so nothing is sent and no box is shown.
    page->text_edit()->setPlainText(QStringLiteral(" \n\t "));
    QTest::mouseClick(page->generate_button(), Qt::LeftButton);
    QVERIFY(!f.view->is_generating());
    // No document chosen on the library tab is an empty source as well.
    page->tabs()->setCurrentIndex(mcq::GenerationPage::FromLibrary);
    QTest::mouseClick(page->generate_button(), Qt::LeftButton);
    QVERIFY(!f.view->is_generating());
    QCOMPARE(ai.server.request_count(), std::size_t(0));
    QVERIFY(f.boxes->requests.empty());
    QCOMPARE(page->generate_button()->text(), mcq::GENERATE_CAPTION);
}

void McqGenerationTest::generation_reports_exactly_once_data() {
    // An empty optional means no API key is passed to the generator, and the error must match word
    // for word.
    QTest::addColumn<std::optional<std::string>>("key");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("finished");
    QTest::addColumn<QString>("error");

    QTest::newRow("good reply") << std::optional<std::string>(TEST_API_KEY)
                                << QString::fromStdString(GOOD_REPLY) << 1 << QString();
    QTest::newRow("no key anywhere")
        << std::optional<std::string>() << QString() << 0 << "API Key is missing or invalid.";
}

void McqGenerationTest::generation_reports_exactly_once() {
    QFETCH(std::optional<std::string>, key);
    QFETCH(QString, reply);
    QFETCH(int, finished);
    QFETCH(QString, error);
    AiFixture ai(std::nullopt);
    ai.server.reply_with_content(reply.toStdString());
    QObject owner;
    int done = 0;
    QStringList failed;
    QThread* delivered_on = nullptr;
    // The first function produces the JobResult that is handed to the second; counting successes
    // and errors proves exactly one report arrives.
    BackgroundJob* job = BackgroundJob::start(
        &owner,
        [key](const JobStop& stop) {
            // The stop token is passed through to the generator.
            return mcq::generate_practice_questions(QStringLiteral("text"), key.value_or(""), stop);
        },
        [&](JobResult<GeneratedQuestionSet> result) {
            delivered_on = QThread::currentThread();
            if (result.value) {
                ++done;
            } else {
                failed << result.error;
            }
        });
    // Waits until either callback has run; wait then joins the job and processEvents flushes any
    // further queued delivery, so a second report would show in the counts below.
    QTRY_COMPARE_WITH_TIMEOUT(done + failed.size(), 1, GENERATION_TIMEOUT_MS);
    job->wait();
    QCoreApplication::processEvents();
    QCOMPARE(done, finished);
    QCOMPARE(failed.size(), 1 - finished);
    if (!error.isEmpty()) QCOMPARE(failed[0], error);
    // The result must be delivered on the application's main thread, where widgets may be touched.
    QCOMPARE(delivered_on, qApp->thread());
    // Without a key nothing is sent.
    QCOMPARE(ai.server.request_count(), std::size_t(finished));
}

KESTROVA_TEST(McqGenerationTest);
#include "test_mcq_generation.moc"
