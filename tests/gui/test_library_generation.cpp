// Question generation from a library document: the worker on its own thread, the
// fake chat-completions service over HTTP, the cards it stores and the outcome
// the screen shows.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/config.h"
#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/library/document_card_generation.h"
#include "gui/views/library/generated_cards.h"
#include "gui/views/library_view.h"
#include "support/fake_openai_server.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"
#include "test_library_fixture.h"

using namespace kestrova;
using namespace kestrova::test;
using json = nlohmann::ordered_json;

namespace {

// Upper bound for every wait on a generation's outcome; the fake service's slowest reply used here
// takes 800 ms, so the limit only matters when the outcome never comes.
constexpr int GENERATION_TIMEOUT_MS = 20000;
// The status text the view shows once a generation has stored its cards; together with the "ERROR:
// " prefix it marks the end of a run.
const QString SUCCESS_STATUS = QStringLiteral("INTELLIGENCE_GENERATED_SUCCESSFULLY");

// Clicks the front subject card at the same point click_card uses. At least one subject must
// exist, since front() on an empty list is undefined; seed_document makes sure Biology does.
void select_first_subject(LibraryView& view) {
    QTest::mouseClick(view.subject_cards().front(), Qt::LeftButton, {}, QPoint(100, 90));
}

// The intermediate statuses seen during a run, such as "INITIATING_GENERATION_VOIGT_KAMPFF..." or
// "CONSULTING_AI_ORACLE...", do not count as a report; only the success text or an error does.
bool generation_reported(const LibraryView& view) {
    const QString status = view.status_label()->text();
    return status == SUCCESS_STATUS || status.startsWith(QStringLiteral("ERROR: "));
}

// Waits until the generation's report has reached the screen; false after the timeout.
bool wait_for_report(const LibraryView& view) {
    return QTest::qWaitFor([&view] { return generation_reported(view); }, GENERATION_TIMEOUT_MS);
}

// Reads the content of the second entry of "messages" in the last request the fake service
// received. It dereferences last_request() at once, so a request must have arrived, and
// get<std::string> throws if that content is not text.
std::string user_message(const FakeOpenAIServer& server) {
    return server.last_request()->json()["messages"][1]["content"].get<std::string>();
}

// 80 characters, some outside ASCII and one outside the basic plane.
const std::string LONG_QUESTION =
    "Which organelle in a café-sized eukaryotic cell 🧠🧠 makes ATP for the whole body?";

}  // namespace

// Each slot runs against its own store, fake service, base URL and API key, made by init and
// dropped by cleanup, so no stored card, queued reply or environment change carries over to the
// next slot.
class LibraryGenerationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void generated_card_forms_data();
    void generated_card_forms();
    void generation_stores_cards_in_the_documents_own_topic();
    void wrongly_typed_entries_are_not_stored_data();
    void wrongly_typed_entries_are_not_stored();
    void mixed_reply_stores_and_counts_only_good_entries();
    void generation_from_a_pdf_sends_the_text_of_its_pages();
    void view_stays_usable_during_generation();
    void closing_the_view_cancels_the_generation();
    void failed_generation_stores_nothing_data();
    void failed_generation_stores_nothing();
    void pdf_that_does_not_open_is_reported();
    void missing_api_key_stops_before_asking();
    void key_in_the_settings_is_enough();
    void declined_generation_does_nothing();
    void generation_reports_a_missing_document();

private:
    // Valid only between init and cleanup, while store_ holds a facade.
    GUIDatabase& db() { return store_->db; }
    qint64 seed_document(const std::string& topic, const std::string& content,
                         const std::string& card_type = "study_text");
    std::vector<Card> cards_of(const std::string& topic);

    // Declared in the order init builds them; base_url_ refers to *server_, so it must not outlive
    // it.
    std::unique_ptr<LibraryStore> store_;
    std::unique_ptr<FakeOpenAIServer> server_;
    std::unique_ptr<ScopedOpenAIBaseUrl> base_url_;
    std::unique_ptr<ScopedEnvVar> api_key_;
};

// The base URL scope takes the server by reference, so server_ must exist first. The environment
// key lets every test get past the key check unless it removes the key on purpose.
void LibraryGenerationTest::init() {
    store_ = std::make_unique<LibraryStore>();
    server_ = std::make_unique<FakeOpenAIServer>();
    base_url_ = std::make_unique<ScopedOpenAIBaseUrl>(*server_);
    api_key_ = std::make_unique<ScopedEnvVar>("OPENAI_API_KEY", std::string("sk-test-library"));
}

// Undoes init in reverse: the key and the base URL are restored before the server they point at is
// destroyed, and the store goes last.
void LibraryGenerationTest::cleanup() {
    api_key_.reset();
    base_url_.reset();
    server_.reset();
    store_.reset();
}

// Creates Biology only when no subject of that name exists, so several seeded documents share one
// subject. The document is a card titled "Source" with the given content and type, and its id is
// returned.
qint64 LibraryGenerationTest::seed_document(const std::string& topic, const std::string& content,
                                            const std::string& card_type) {
    if (!db().get_subject_by_name("Biology")) db().create_subject("Biology");
    db().create_topic("Biology", topic);
    return db().create_card("Biology", topic, "Source", content, card_type);
}

// Keeps Biology's cards whose topic matches, in the order list_cards returns them; the cards can
// be moved out because the listed vector is a temporary.
std::vector<Card> LibraryGenerationTest::cards_of(const std::string& topic) {
    std::vector<Card> found;
    for (Card& card : db().list_cards(std::string("Biology"))) {
        if (card.topic_name == topic) found.push_back(std::move(card));
    }
    return found;
}

// Each row gives one reply entry and the four forms the conversion functions must produce from it:
// the card title, the stored question content, the flashcard text and the flashcard key points.
void LibraryGenerationTest::generated_card_forms_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("mcq_content");
    QTest::addColumn<QString>("flashcard_content");
    QTest::addColumn<QStringList>("key_points");

    // The title is the question cut to 50 code points, each emoji counting as one and never split.
    // The stored content escapes non-ASCII characters, with the emoji as UTF-16 surrogate pairs,
    // and the flashcard text is "Q: question", a blank line, then "A: answer".
    const json long_entry = {{"question", LONG_QUESTION}, {"answer", "Mitochondria"}};
    QTest::newRow("80-character question")
        << QString::fromStdString(long_entry.dump())
        << QString::fromUtf8("Which organelle in a café-sized eukaryotic cell 🧠🧠")
        << QString::fromUtf8(
               R"({"question":"Which organelle in a caf\u00e9-sized eukaryotic cell \ud83e\udde0\ud83e\udde0 makes ATP for the whole body?","answer":"Mitochondria"})")
        << QString::fromStdString("Q: " + LONG_QUESTION + "\n\nA: Mitochondria") << QStringList();
    // Because json is ordered_json, the keys stay in the order received and 1.0 is written back as
    // 1.0. A missing answer leaves "A: " empty, and the non-text key point 2 becomes "2".
    QTest::newRow("keys kept in the order received, numbers as written")
        << R"({"explanation": "ß", "question": "Short?", "points": 1.0, "key_points": ["a", 2]})"
        << "Short?"
        << R"({"explanation":"\u00df","question":"Short?","points":1.0,"key_points":["a",2]})"
        << "Q: Short?\n\nA: " << QStringList{"a", "2"};
    // Without a question, the title is empty and the flashcard text starts with "Q: " followed
    // directly by the blank line.
    QTest::newRow("no question") << R"({"answer": "x"})"
                                 << ""
                                 << R"({"answer":"x"})"
                                 << "Q: \n\nA: x" << QStringList();
}

// Parses with ordered_json so the key order of the row survives into mcq_card_content.
void LibraryGenerationTest::generated_card_forms() {
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, mcq_content);
    QFETCH(QString, flashcard_content);
    QFETCH(QStringList, key_points);
    const json parsed = json::parse(entry.toStdString());
    QCOMPARE(QString::fromStdString(generated_card_title(parsed)), title);
    QCOMPARE(QString::fromStdString(mcq_card_content(parsed)), mcq_content);
    QCOMPARE(QString::fromStdString(kestrova::flashcard_content(parsed)), flashcard_content);
    QStringList points;
    for (const std::string& point : flashcard_key_points(parsed))
        points << QString::fromStdString(point);
    QCOMPARE(points, key_points);
}

// Runs the whole path from the document's button to stored cards, statuses, message boxes and the
// refreshed list.
void LibraryGenerationTest::generation_stores_cards_in_the_documents_own_topic() {
    seed_document("Chapter 1", "Plants turn light into sugar.");
    const json reply = {
        {"mcq", json::array({{{"question", LONG_QUESTION},
                              {"options", {"Mitochondrion", "Nucleus", "Ribosome", "Golgi"}},
                              {"correct_answer", "Mitochondrion"},
                              {"explanation", "It makes ATP."}},
                             {{"question", "Short?"},
                              {"options", {"a", "b", "c", "d"}},
                              {"correct_answer", "a"},
                              {"explanation", "x"}}})},
        {"recall", json::array({{{"question", "What is ATP?"},
                                 {"answer", "Energy currency"},
                                 {"key_points", {"energy", "currency"}}}})}};
    // The 600 ms delay holds the reply back long enough to watch the intermediate status and the
    // disabled upload button.
    server_->set_reply({200, FakeOpenAIServer::completion_body(reply.dump()), "application/json",
                        std::chrono::milliseconds(600)});

    LibraryView view(&db());
    select_first_subject(view);
    // Created after the subject is chosen. The first box it answers is the question before
    // generation (answered Yes), and the second is the success report.
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    // Set synchronously by the click, before the worker has done anything, so a plain QCOMPARE
    // suffices here, whereas the next status needs QTRY.
    QCOMPARE(view.status_label()->text(), QStringLiteral("INITIATING_GENERATION_VOIGT_KAMPFF..."));
    QVERIFY(!view.upload_btn()->isEnabled());
    QTRY_COMPARE(view.status_label()->text(), QStringLiteral("CONSULTING_AI_ORACLE..."));
    QVERIFY(!view.upload_btn()->isEnabled());
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));

    // The upload button, disabled while the job ran, is enabled again once the report arrives.
    QCOMPARE(view.status_label()->text(), SUCCESS_STATUS);
    QVERIFY(view.upload_btn()->isEnabled());
    QCOMPARE(boxes.titles(), (QStringList{"GENERATE INTEL", "SUCCESS"}));
    QCOMPARE(boxes.requests[0].text,
             QStringLiteral("Generate MCQ and Recall cards from this document?"));
    QCOMPARE(boxes.requests[1].text, QStringLiteral("Generated 2 MCQs and 1 Recall cards."));
    QVERIFY(user_message(*server_).find("Plants turn light into sugar.") != std::string::npos);

    // The four cards are the seeded document at index 0, the two questions at 1 and 2, and the
    // recall card at 3; none may land in the "Documents" topic.
    const std::vector<Card> cards = cards_of("Chapter 1");
    QCOMPARE(cards.size(), std::size_t(4));
    QVERIFY(cards_of("Documents").empty());
    QCOMPARE(cards[1].card_type, std::string("mcq"));
    // Checks the 50-code-point cut on the stored title, counted in UCS-4 so each emoji is one
    // unit.
    QCOMPARE(QString::fromStdString(cards[1].title).toUcs4().size(), 50);
    QCOMPARE(cards[1].content, reply["mcq"][0].dump(-1, ' ', true));
    QVERIFY(cards[1].content.find("\\u00e9") != std::string::npos);
    QVERIFY(cards[1].key_points.empty());
    QCOMPARE(cards[2].title, std::string("Short?"));
    QCOMPARE(cards[3].card_type, std::string("flashcard"));
    QCOMPARE(cards[3].title, std::string("What is ATP?"));
    QCOMPARE(cards[3].content, std::string("Q: What is ATP?\n\nA: Energy currency"));
    QCOMPARE(cards[3].key_points, (std::vector<std::string>{"energy", "currency"}));

    // The generated questions are listed as documents (the flashcard is not) and
    // a generated question previews as its raw JSON.
    QCOMPARE(view.document_items().size(), std::size_t(3));
    QTest::mouseClick(view.document_items()[2], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(view.preview()->content_label()->text().contains("{&quot;question&quot;:&quot;Short?"));
}

// Each row names the reply list an entry comes from and whether that entry may be stored. Optional
// fields such as the explanation may be missing, but a present field of the wrong type, an empty
// question, or any non-text option rejects the entry.
void LibraryGenerationTest::wrongly_typed_entries_are_not_stored_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("storable");
    const QString mcq = "mcq";
    const QString recall = "recall";
    QTest::newRow("mcq: complete") << mcq << R"({"question": "Q?", "options": ["a", "b"],
                                         "correct_answer": "a", "explanation": "x"})"
                                   << true;
    QTest::newRow("mcq: no explanation")
        << mcq << R"({"question": "Q?", "options": ["a"]})" << true;
    QTest::newRow("mcq: number as question")
        << mcq << R"({"question": 5, "options": ["a"]})" << false;
    QTest::newRow("mcq: empty question") << mcq << R"({"question": "", "options": ["a"]})" << false;
    QTest::newRow("mcq: options not a list")
        << mcq << R"({"question": "Q?", "options": "a, b"})" << false;
    QTest::newRow("mcq: option not text")
        << mcq << R"({"question": "Q?", "options": ["a", 2]})" << false;
    QTest::newRow("mcq: no options") << mcq << R"({"question": "Q?"})" << false;
    QTest::newRow("mcq: answer as a list")
        << mcq << R"({"question": "Q?", "options": ["a"], "correct_answer": ["a"]})" << false;
    QTest::newRow("recall: complete")
        << recall << R"({"question": "Q?", "answer": "A", "key_points": ["p"]})" << true;
    QTest::newRow("recall: answer as a list")
        << recall << R"({"question": "Q?", "answer": ["x"]})" << false;
    QTest::newRow("recall: no question") << recall << R"({"answer": "x"})" << false;
    QTest::newRow("recall: key point not text")
        << recall << R"({"question": "Q?", "answer": "A", "key_points": [1]})" << false;
    // A recall entry that is a JSON string rather than an object is rejected.
    QTest::newRow("recall: not an object") << recall << R"("Q? A")" << false;
}

void LibraryGenerationTest::wrongly_typed_entries_are_not_stored() {
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(bool, storable);
    const json parsed = json::parse(entry.toStdString());
    // The list column chooses the predicate: is_storable_mcq for "mcq" rows, is_storable_recall
    // for every other row.
    QCOMPARE(list == "mcq" ? is_storable_mcq(parsed) : is_storable_recall(parsed), storable);
}

// Rejected entries are skipped instead of failing the run, and the success message counts only the
// entries that were stored.
void LibraryGenerationTest::mixed_reply_stores_and_counts_only_good_entries() {
    seed_document("Chapter 1", "Plants turn light into sugar.");
    const json reply = json::parse(R"({
        "mcq": [{"question": 5, "options": ["a"]},
                {"question": "Good?", "options": ["yes", "no"], "correct_answer": "yes"}],
        "recall": [{"question": "", "answer": ["x"]},
                   {"question": "What is ATP?", "answer": "Energy currency"}]})");
    server_->set_reply({200, FakeOpenAIServer::completion_body(reply.dump()), "application/json"});
    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));
    // at(1) throws rather than reading past the end if the success box never came.
    QCOMPARE(boxes.requests.at(1).text, QStringLiteral("Generated 1 MCQs and 1 Recall cards."));
    std::vector<std::string> titles;
    for (const Card& card : cards_of("Chapter 1")) {
        // Leaves out the seeded document so that only generated cards are compared, in stored
        // order.
        if (card.card_type != "study_text") titles.push_back(card.title);
    }
    QCOMPARE(titles, (std::vector<std::string>{"Good?", "What is ATP?"}));
}

// The text sent to the service must contain each page's text, in page order.
void LibraryGenerationTest::generation_from_a_pdf_sends_the_text_of_its_pages() {
    const QByteArray pdf = write_pdf({"Mitochondria power the cell", "Ribosomes build proteins"});
    seed_document("Documents", pdf_card_content(pdf), "pdf");
    // Empty lists give a successful run with zero cards, so this test only checks what was sent.
    server_->reply_with_content(R"({"mcq": [], "recall": []})");

    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));

    QCOMPARE(view.status_label()->text(), SUCCESS_STATUS);
    QCOMPARE(boxes.requests.back().text, QStringLiteral("Generated 0 MCQs and 0 Recall cards."));
    const std::string sent = user_message(*server_);
    const auto first = sent.find("Mitochondria power the cell");
    const auto second = sent.find("Ribosomes build proteins");
    QVERIFY(first != std::string::npos && second != std::string::npos && first < second);
}

void LibraryGenerationTest::view_stays_usable_during_generation() {
    seed_document("Documents", "Cells divide.");
    // Created after Biology, so Chemistry's card is second in the grid and is the one clicked
    // below.
    db().create_subject("Chemistry");
    // The 800 ms delay keeps the request open while the test changes the selected subject.
    server_->set_reply({200,
                        FakeOpenAIServer::completion_body(
                            R"({"mcq": [], "recall": [{"question": "Q?", "answer": "A"}]})"),
                        "application/json", std::chrono::milliseconds(800)});

    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    QTRY_COMPARE(view.status_label()->text(), QStringLiteral("CONSULTING_AI_ORACLE..."));

    // While the service thinks, the user moves to another subject.
    QTest::mouseClick(view.subject_cards()[1], Qt::LeftButton, {}, QPoint(100, 90));
    // The selection moves at once while the job keeps running.
    QCOMPARE(view.selected_subject_name(), QStringLiteral("Chemistry"));
    QVERIFY(view.is_generating());
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));

    QCOMPARE(view.status_label()->text(), SUCCESS_STATUS);
    // The cards went to the document's own subject, not to the current selection.
    QCOMPARE(cards_of("Documents").size(), std::size_t(2));
    QVERIFY(db().list_cards(std::string("Chemistry")).empty());
}

// Closing the view while the service is still thinking gives the request up at
// once: nothing is stored and nobody is told afterwards.
void LibraryGenerationTest::closing_the_view_cancels_the_generation() {
    seed_document("Documents", "Cells divide.");
    // The 60-second delay keeps the reply from arriving during the test, so only closing the view
    // can end the job.
    server_->set_reply({200,
                        FakeOpenAIServer::completion_body(
                            R"({"mcq": [], "recall": [{"question": "Q?", "answer": "A"}]})"),
                        "application/json", std::chrono::seconds(60)});
    // Lives outside the block so that any box shown after the view is gone is still recorded.
    ScopedMessageBoxes boxes;
    {
        LibraryView view(&db());
        select_first_subject(view);
        QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
        QVERIFY(view.is_generating());
        // Waits until the service has received the request, so the view is destroyed with a
        // request in flight; the closing brace destroys the view.
        QTRY_COMPARE(server_->requests().size(), std::size_t(1));
    }
    // Only the seeded document remains; the recall card from the reply was never stored.
    QCOMPARE(cards_of("Documents").size(), std::size_t(1));  // the document alone
    // Lets any queued delivery run, so that a late success or failure box would show up in the
    // next check.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.titles(), QStringList{"GENERATE INTEL"});
}

// The message column is either the whole expected error text (exact) or a prefix that the shown
// text must extend with more detail.
void LibraryGenerationTest::failed_generation_stores_nothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("exact");
    // The 401 body carries the service's own error text, which must reach the screen.
    QTest::newRow("service refuses the key") << 401 << "Incorrect API key provided: sk-te****rary."
                                             << "AI ERROR: " << false;
    QTest::newRow("reply that is not JSON") << 200 << "Here are your questions!"
                                            << "AI ERROR: " << false;
    QTest::newRow("reply that is a list") << 200 << "[1, 2]"
                                          << "AI ERROR: The AI reply is not a JSON object." << true;
    QTest::newRow("mcq that is not a list") << 200 << R"({"mcq": "none", "recall": []})"
                                            << R"(Malformed AI reply: "mcq" is not a list)" << true;
    QTest::newRow("recall entry that is not an object")
        << 200 << R"({"mcq": [{"question": "Fine?"}], "recall": [7]})"
        << R"(Malformed AI reply: an entry of "recall" is not an object)" << true;
}

// A 200 row makes the content the completion's reply text; any other status makes the service
// answer with that HTTP error and the content as its message.
void LibraryGenerationTest::failed_generation_stores_nothing() {
    QFETCH(int, status);
    QFETCH(QString, content);
    QFETCH(QString, message);
    QFETCH(bool, exact);
    seed_document("Documents", "Cells divide.");
    if (status == 200) {
        server_->reply_with_content(content.toStdString());
    } else {
        server_->reply_with_error(status, content.toStdString());
    }

    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));

    // Drops the "ERROR: " prefix, seven characters, to get the message shown in the failure box.
    const QString shown = view.status_label()->text().mid(QStringLiteral("ERROR: ").size());
    QVERIFY2(view.status_label()->text().startsWith("ERROR: "), qPrintable(shown));
    // Exact rows require equality; prefix rows require the prefix followed by at least one more
    // character.
    QVERIFY2(exact ? shown == message : shown.startsWith(message) && shown.size() > message.size(),
             qPrintable(shown));
    if (status == 401) QVERIFY2(shown.contains("Incorrect API key provided"), qPrintable(shown));
    QCOMPARE(boxes.titles(), (QStringList{"GENERATE INTEL", "Generation Failed"}));
    QCOMPARE(boxes.requests[1].text, shown);
    QCOMPARE(boxes.requests[1].icon, QMessageBox::Warning);
    QVERIFY(view.upload_btn()->isEnabled());
    // Biology still holds only the seeded document: a failed run stores no card at all.
    QCOMPARE(db().list_cards(std::string("Biology")).size(), std::size_t(1));
}

// The content is not a PDF, so text extraction fails before any request is sent to the service.
void LibraryGenerationTest::pdf_that_does_not_open_is_reported() {
    seed_document("Documents", pdf_card_content("These are my notes, not a PDF."), "pdf");
    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));

    QVERIFY2(view.status_label()->text().startsWith("ERROR: PDF extract error: "),
             qPrintable(view.status_label()->text()));
    QCOMPARE(boxes.titles().back(), QStringLiteral("Generation Failed"));
    QCOMPARE(server_->request_count(), std::size_t(0));
}

// The key is checked before the confirmation question: the warning is the only box, everything
// happens within the click, and nothing is sent.
void LibraryGenerationTest::missing_api_key_stops_before_asking() {
    seed_document("Documents", "Cells divide.");
    // Removes the variable set by init for the scope of this test.
    const ScopedEnvVar no_key("OPENAI_API_KEY", std::nullopt);
    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);

    QCOMPARE(boxes.requests.size(), std::size_t(1));
    QCOMPARE(boxes.requests[0].title, QStringLiteral("API Key Missing"));
    QCOMPARE(boxes.requests[0].text, QStringLiteral("Please add your OpenAI API Key in settings."));
    QCOMPARE(boxes.requests[0].icon, QMessageBox::Warning);
    QVERIFY(!view.is_generating());
    QVERIFY(view.upload_btn()->isEnabled());
    QCOMPARE(server_->request_count(), std::size_t(0));
}

// With no key in the environment, the key saved in the settings file is the one sent to the
// service.
void LibraryGenerationTest::key_in_the_settings_is_enough() {
    seed_document("Documents", "Cells divide.");
    const ScopedEnvVar no_key("OPENAI_API_KEY", std::nullopt);
    AppConfig config = load_config();
    config.openai.api_key = "sk-from-settings";
    save_config(config);
    server_->reply_with_content(R"({"mcq": [], "recall": []})");

    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);
    QVERIFY2(wait_for_report(view), qPrintable(view.status_label()->text()));
    // The settings file is deleted right after the run, so the saved key does not reach later
    // tests.
    QFile::remove(QString::fromStdString(get_config_path().string()));

    QCOMPARE(view.status_label()->text(), SUCCESS_STATUS);
    // The settings key is sent as a bearer token in the Authorization header.
    QCOMPARE(server_->last_request()->header("Authorization"),
             std::string("Bearer sk-from-settings"));
}

// Answering No to the confirmation question leaves the status empty, starts no job and sends
// nothing.
void LibraryGenerationTest::declined_generation_does_nothing() {
    seed_document("Documents", "Cells divide.");
    LibraryView view(&db());
    select_first_subject(view);
    ScopedMessageBoxes boxes(/*answer_no=*/true);
    QTest::mouseClick(view.document_items()[0]->gen_btn(), Qt::LeftButton);

    QCOMPARE(boxes.titles(), QStringList{"GENERATE INTEL"});
    QVERIFY(!view.is_generating());
    QVERIFY(view.status_label()->text().isEmpty());
    QVERIFY(view.upload_btn()->isEnabled());
    QCOMPARE(server_->request_count(), std::size_t(0));
}

// Calls generate_document_cards directly on a background job with id 4242, which no card in the
// fresh store has; only the Biology subject exists.
void LibraryGenerationTest::generation_reports_a_missing_document() {
    db().create_subject("Biology");
    QObject owner;
    // Written by the completion callback, which QTRY_VERIFY waits for while it processes events.
    std::optional<JobResult<GeneratedQuestionSet>> delivered;
    QStringList statuses;
    BackgroundJob* job = BackgroundJob::start(
        &owner,
        [this, &statuses](const JobStop& stop) {
            return generate_document_cards(
                db(), 4242, QStringLiteral("Biology"),
                [&statuses](const QString& text) { statuses << text; }, stop);
        },
        [&delivered](JobResult<GeneratedQuestionSet> result) { delivered = std::move(result); });
    QTRY_VERIFY_WITH_TIMEOUT(delivered.has_value(), GENERATION_TIMEOUT_MS);
    // Waits for the worker thread to finish before owner, delivered and statuses go out of scope,
    // since the job captured them by reference.
    job->wait();
    QVERIFY(!delivered->value);
    QCOMPARE(delivered->error, QStringLiteral("Error: Document not found"));
    // The failure comes before any status callback, and no request reaches the service.
    QVERIFY(statuses.isEmpty());
    QCOMPARE(server_->request_count(), std::size_t(0));
}

KESTROVA_TEST(LibraryGenerationTest);
#include "test_library_generation.moc"
