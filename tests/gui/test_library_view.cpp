// The library screen on a real store: the subject grid and its search, subject
// create/edit/delete, the document list and previews, batch import and document
// deletion.
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "gui/dialogs/create_subject_dialog.h"
#include "gui/dialogs/import_document_dialog.h"
#include "gui/documents/document_content.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/library/mcq_document_preview.h"
#include "gui/views/library/recall_history_panel.h"
#include "gui/views/library/score_line.h"
#include "gui/views/library_view.h"
#include "pdf/document.h"
#include "support/console_capture.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"
#include "test_library_fixture.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Index set on the import dialog's type combo by import_through_dialog; PDF imports pass it, while
// the text imports pass 0 or MCQ_TYPE instead.
constexpr int PDF_TYPE = 2;
// Card::content is a std::string, so expected QByteArray contents are converted before QCOMPARE.
std::string std_bytes(const QByteArray& bytes) { return bytes.toStdString(); }

// Returns the text of the first label on the card that starts with "TEXTS_FOUND", or an empty
// QString when there is none, so a missing label fails the comparison instead of crashing.
QString count_text(const IntelSubjectCard* card) {
    for (const QLabel* label : card->findChildren<QLabel*>()) {
        if (label->text().startsWith("TEXTS_FOUND")) return label->text();
    }
    return {};
}

// findChildren searches all descendants. isHidden only reports widgets hidden on their own, so
// labels count even on a view that was never shown.
QStringList labels_in(const QWidget* parent) {
    QStringList texts;
    for (const QLabel* label : parent->findChildren<QLabel*>()) {
        if (!label->isHidden()) texts << label->text();
    }
    return texts;
}

// Matches a card whose visible labels include a label equal to the whole name. Because a card
// hidden by the search does not hide its own labels, hidden cards are still found here. Returns
// nullptr when no card matches, which some tests use as the assertion.
IntelSubjectCard* card_named(const LibraryView& view, const QString& name) {
    for (IntelSubjectCard* card : view.subject_cards()) {
        if (labels_in(card).contains(name)) return card;
    }
    return nullptr;
}

// Builds a JSON array of five question objects, Q1 to Q5, joined by ",\r\n", giving a file with CR
// LF line breaks for the MCQ preview and line feed tests.
QByteArray five_question_file() {
    QByteArray json = "[";
    for (int i = 1; i <= 5; ++i) {
        // The separator goes only before items after the first, so the array has no trailing
        // comma; the result looks like [{..."Q1"...},\r\n{..."Q2"...}].
        if (i > 1) json += ",\r\n";
        json += "{\"question\": \"Q" + QByteArray::number(i) +
                "\", \"options\": [\"a\", \"b\"], \"correct\": [0]}";
    }
    return json + "]";
}

// Imports `paths` of the given type into the selected subject through the dialog;
// `before_import` runs after browsing, just before "Import" is clicked.
void import_through_dialog(LibraryView& view, const QStringList& paths, int type,
                           std::function<void()> before_import = {}) {
    // The chooser is built with the paths before the dialog's browse click and lives until the
    // import has been waited for.
    ScopedFileChooser chooser(paths);
    // The handler captures type and before_import by value. The type is set before browsing, and
    // before_import runs after browsing but before Import, so tests can change files after the
    // dialog has checked them.
    when_dialog_opens<ImportDocumentDialog>([type, before_import](ImportDocumentDialog& dialog) {
        dialog.type_combo()->setCurrentIndex(type);
        QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
        if (before_import) before_import();
        QTest::mouseClick(dialog.import_btn(), Qt::LeftButton);
    });
    // This click opens the dialog that the handler drives. A QVERIFY failure here returns only
    // from this helper; QTest still records the failure, but the calling test keeps running.
    QTest::mouseClick(view.upload_btn(), Qt::LeftButton);
    QVERIFY(wait_for_import(view));
}

}  // namespace

// Drives LibraryView against a real LibraryStore; init and cleanup give every test function and
// data row a fresh store and temporary folder.
class LibraryViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void seven_subjects_fill_rows_of_three();
    void empty_library_shows_no_entries();
    void subject_cards_count_texts_and_questions();
    void search_filters_subject_cards_data();
    void search_filters_subject_cards();
    void reload_shows_every_card_until_search_changes();

    void choosing_a_subject_lists_its_documents();
    void subject_without_documents_says_so();
    void mcq_preview_text_data();
    void mcq_preview_text();
    void selecting_a_document_previews_it();
    void selected_document_shows_its_recall_history();

    void creating_a_subject_stores_trimmed_name_and_colour();
    void editing_the_selected_subject_renames_the_selection();
    void deleting_the_selected_subject_resets_the_sidebar();
    void deleting_another_subject_keeps_the_selection();
    void cancelled_subject_deletion_keeps_everything();

    void importing_three_pdfs_stores_their_exact_bytes();
    void import_opens_each_pdf_once_data();
    void import_opens_each_pdf_once();
    void imported_text_gets_line_feeds_data();
    void imported_text_gets_line_feeds();
    void batch_import_keeps_going_past_a_bad_file_data();
    void batch_import_keeps_going_past_a_bad_file();
    void subject_upload_button_selects_the_subject_first();
    void import_stores_on_a_worker();

    void deleting_a_document_asks_first();
    void failed_actions_tell_the_user();
    void study_button_reports_the_card();

private:
    // Rebuilt in init for each test function and each data row, so no test sees another's subjects
    // or cards.
    std::unique_ptr<LibraryStore> store_;
    // Folder where write_file places files for import; it is removed in cleanup together with its
    // files.
    std::unique_ptr<QTemporaryDir> files_;

    GUIDatabase& db() { return store_->db; }
    // Biology (#3498DB) with Documents: study_text "Cells", mcq "Quiz", pdf "Slides",
    // flashcard "Card"; Chemistry with one study_text.
    void seed_biology_and_chemistry();
};

// Runs before each test function and each data row.
void LibraryViewTest::init() {
    store_ = std::make_unique<LibraryStore>();
    files_ = std::make_unique<QTemporaryDir>();
}

// The store is released first, then the temporary folder.
void LibraryViewTest::cleanup() {
    store_.reset();
    files_.reset();
}

// Biology gets four cards, but the document list shows only the study_text, mcq and pdf entries;
// the flashcard "Card" is not listed.
void LibraryViewTest::seed_biology_and_chemistry() {
    db().create_subject("Biology", "#3498DB");
    db().create_subject("Chemistry", "#e94560");
    db().create_topic("Biology", "Documents");
    db().create_topic("Chemistry", "Documents");
    db().create_card("Biology", "Documents", "Cells", "Cells divide by mitosis", "study_text");
    db().create_card("Biology", "Documents", "Quiz",
                     R"([{"question": "What divides?", "options": ["cells"], "correct": [0]}])",
                     "mcq");
    // A two-page PDF, which the list reports as "PDF [2 PAGES]".
    db().create_card("Biology", "Documents", "Slides", pdf_card_content(write_pdf({"one", "two"})),
                     "pdf");
    db().create_card("Biology", "Documents", "Card", "Q: a\n\nA: b", "flashcard");
    db().create_card("Chemistry", "Documents", "Atoms", "Atoms bond", "study_text");
}

// Card i goes to row i / 3 and column i % 3. For example, the seventh card (i = 6) lands at row 2,
// column 0, so the rows hold 3, 3 and 1 cards.
void LibraryViewTest::seven_subjects_fill_rows_of_three() {
    for (const char* name : {"S1", "S2", "S3", "S4", "S5", "S6", "S7"}) db().create_subject(name);
    LibraryView view(&db());
    // Wide enough for three cards in a row; narrower panels take fewer.
    view.resize(1600, 900);
    view.show();
    // Waiting for the window to be exposed lets the layout run at the requested width before
    // positions are read.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto cards = view.subject_cards();
    QCOMPARE(cards.size(), std::size_t(7));
    QList<int> per_row(3, 0);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        int row = -1, column = -1, row_span = 0, column_span = 0;
        // getItemPosition takes a layout index, so indexOf maps the card widget to it first.
        view.subject_grid()->getItemPosition(view.subject_grid()->indexOf(cards[i]), &row, &column,
                                             &row_span, &column_span);
        QCOMPARE(row, int(i) / 3);
        QCOMPARE(column, int(i) % 3);
        ++per_row[row];
    }
    QCOMPARE(per_row, (QList<int>{3, 3, 1}));
    // Cards follow creation order, so the seventh card shows "S7".
    QVERIFY(labels_in(view.subject_cards()[6]).contains("S7"));
}

// With no subjects, the grid holds a single "NO_ENTRIES_FOUND" label and no cards.
void LibraryViewTest::empty_library_shows_no_entries() {
    LibraryView view(&db());
    QVERIFY(view.subject_cards().empty());
    QCOMPARE(view.subject_grid()->count(), 1);
    auto* label = qobject_cast<QLabel*>(view.subject_grid()->itemAt(0)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("NO_ENTRIES_FOUND"));

    db().create_subject("Biology");
    view.refresh();
    QCOMPARE(view.subject_cards().size(), std::size_t(1));
    // After a refresh, the count stays 1 because the placeholder has been replaced by the one
    // card.
    QCOMPARE(view.subject_grid()->count(), 1);
}

// The second study_text lives in a different topic, "Extra", yet Biology's count becomes 2, so the
// counts cover every topic of the subject.
void LibraryViewTest::subject_cards_count_texts_and_questions() {
    seed_biology_and_chemistry();
    db().create_topic("Biology", "Extra");
    db().create_card("Biology", "Extra", "More", "text", "study_text");
    LibraryView view(&db());
    QCOMPARE(count_text(card_named(view, "Biology")),
             QStringLiteral("TEXTS_FOUND: 2\nQUESTIONS: 1"));
    QCOMPARE(count_text(card_named(view, "Chemistry")),
             QStringLiteral("TEXTS_FOUND: 1\nQUESTIONS: 0"));
}

// Matching is case-insensitive and finds text anywhere in the name: "BIO" and "bio" both match,
// "olo" matches mid-name, and "ics" hits Physics but not Chemistry. An empty search shows every
// card, and "xyz" shows none.
void LibraryViewTest::search_filters_subject_cards_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("BIO") << "BIO" << QStringList{"Biology"};
    QTest::newRow("bio") << "bio" << QStringList{"Biology"};
    QTest::newRow("olo") << "olo" << QStringList{"Biology"};
    QTest::newRow("ics") << "ics" << QStringList{"Physics"};
    QTest::newRow("empty") << "" << QStringList{"Biology", "Chemistry", "Physics"};
    QTest::newRow("nothing matches") << "xyz" << QStringList{};
}

void LibraryViewTest::search_filters_subject_cards() {
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    for (const char* name : {"Biology", "Chemistry", "Physics"}) db().create_subject(name);
    LibraryView view(&db());
    // Setting a different text first means the row's value is always a change from what the field
    // held, including the empty row.
    view.search_input()->setText("something else");
    view.search_input()->setText(search);
    QStringList visible;
    for (const char* name : {"Biology", "Chemistry", "Physics"}) {
        // card_named still finds hidden cards, so the visible list is built from each card's own
        // hidden state.
        if (!card_named(view, name)->isHidden()) visible << name;
    }
    QCOMPARE(visible, shown);
}

// A refresh rebuilds the cards, all visible, even though the field still says "chem". Filtering
// applies again only once the text changes; "chemi" still excludes Biology.
void LibraryViewTest::reload_shows_every_card_until_search_changes() {
    for (const char* name : {"Biology", "Chemistry"}) db().create_subject(name);
    LibraryView view(&db());
    view.search_input()->setText("chem");
    QVERIFY(card_named(view, "Biology")->isHidden());
    view.refresh();
    QVERIFY(!card_named(view, "Biology")->isHidden());
    view.search_input()->setText("chemi");
    QVERIFY(card_named(view, "Biology")->isHidden());
}

// Before any choice, the status prompt shows, upload is hidden and no subject id is set.
void LibraryViewTest::choosing_a_subject_lists_its_documents() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    QCOMPARE(view.status_label()->text(), QStringLiteral("SELECT_ENTRY_FOR_DECRYPTION"));
    QVERIFY(view.upload_btn()->isHidden());
    QVERIFY(!view.selected_subject_id());

    click_card(card_named(view, "Biology"));
    QCOMPARE(view.selected_subject_name(), QStringLiteral("Biology"));
    // Word counts come from the content: "Cells divide by mitosis" gives 4 words. QTRY_COMPARE
    // polls the event loop, so lines filled in after the click still match.
    QTRY_COMPARE(meta_lines(view), (QStringList{"STUDY_TEXT [4 WORDS]", "MCQ", "PDF [2 PAGES]"}));
    QVERIFY(view.status_label()->text().isEmpty());
    QVERIFY(!view.upload_btn()->isHidden());
    const auto items = view.document_items();
    // The first document is selected and previewed without a click.
    QVERIFY(items[0]->is_selected());
    QVERIFY(!items[1]->is_selected());
    QVERIFY(view.preview()->content_label()->text().contains("Cells divide by mitosis"));

    click_card(card_named(view, "Chemistry"));
    // Choosing another subject replaces the list; "Atoms bond" gives 2 words.
    QCOMPARE(meta_lines(view), QStringList{"STUDY_TEXT [2 WORDS]"});
}

// A subject with no cards shows the "NO_DOCUMENTS_LOADED" label, and the preview keeps its prompt.
void LibraryViewTest::subject_without_documents_says_so() {
    db().create_subject("Empty");
    LibraryView view(&db());
    click_card(view.subject_cards().front());
    QVERIFY(view.document_items().empty());
    QVERIFY(labels_in(&view).contains("NO_DOCUMENTS_LOADED"));
    QCOMPARE(view.preview()->content_label()->text(),
             QStringLiteral("SELECT_DOCUMENT_FOR_PREVIEW"));
}

// A JSON array of question objects is summarised as "Questions: N" with at most the first three
// numbered, then "... and K more"; five questions give 3 listed and "2 more". A missing question
// text becomes "N/A". A single object, text that is not JSON, and an array of numbers are all
// returned unchanged.
void LibraryViewTest::mcq_preview_text_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("preview");
    QTest::newRow("five questions") << QString::fromUtf8(five_question_file())
                                    << "Questions: 5\n\n1. Q1\n2. Q2\n3. Q3\n\n... and 2 more";
    QTest::newRow("two questions, one without text") << R"([{"question": "Why?"}, {"options": []}])"
                                                     << "Questions: 2\n\n1. Why?\n2. N/A";
    const QString generated =
        R"({"question":"Caf\u00e9?","options":["a","b"],"correct_answer":"a","explanation":"x"})";
    QTest::newRow("generated card: one object, raw") << generated << generated;
    QTest::newRow("not JSON, raw") << "not json ["
                                   << "not json [";
    QTest::newRow("list of numbers, raw") << "[1, 2]"
                                          << "[1, 2]";
}

void LibraryViewTest::mcq_preview_text() {
    QFETCH(QString, content);
    QFETCH(QString, preview);
    // Calls the formatter directly, with no widgets involved.
    QCOMPARE(mcq_document_preview(content.toStdString()), preview);
}

void LibraryViewTest::selecting_a_document_previews_it() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    const auto items = view.document_items();

    // Clicks at (5, 5) inside the item. Selecting one item clears the selection of the one before
    // it.
    QTest::mouseClick(items[1], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(items[1]->is_selected());
    QVERIFY(!items[0]->is_selected());
    const QString quiz = view.preview()->content_label()->text();
    // The label holds the formatted preview with its line breaks written as <br>.
    QVERIFY2(quiz.contains("Questions: 1<br><br>1. What divides?"), qPrintable(quiz));

    QTest::mouseClick(items[2], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(items[2]->is_selected());
    // A PDF document previews as a pixmap, not as text.
    QVERIFY(!view.preview()->content_label()->pixmap().isNull());
}

// Three sessions study the Cells card: 40% from the model with two missed items, 50% not from the
// model, and 85% from the model.
void LibraryViewTest::selected_document_shows_its_recall_history() {
    seed_biology_and_chemistry();
    // Taken before any study, when Cells is still the first document of Biology.
    const std::int64_t cells = db().list_documents(std::string("Biology")).front().id;
    // Each call records a finished session over the Cells card only, with the given score, missed
    // items and score source.
    const auto study = [&](double score, std::vector<std::string> missed, bool from_model) {
        StudySessionOutcome outcome;
        outcome.session_id = db().create_session("study", 5);
        outcome.score = score;
        outcome.studied_card_ids = {cells};
        outcome.recall_text = "cells split";
        outcome.missed = std::move(missed);
        outcome.score_from_model = from_model;
        db().finish_study_session(outcome);
    };
    study(40, {"mitosis", "cytokinesis"}, true);
    study(50, {}, false);
    study(85, {}, true);

    LibraryView view(&db());
    // The history stays hidden until a subject is chosen.
    QVERIFY(view.recall_history()->isHidden());
    click_card(card_named(view, "Biology"));
    RecallHistoryPanel* history = view.recall_history();
    QVERIFY(!history->isHidden());
    // Graded into the days ahead, the text now lists last; the quiz comes first.
    QVERIFY(history->entries()->isHidden());
    const auto items = view.document_items();
    QTest::mouseClick(items.back(), Qt::LeftButton, {}, QPoint(5, 5));
    // Entries list newest first: 85, then the 50 session shown as "NOT SCORED" because its score
    // was not from the model, then 40 with its missed items joined by "; ".
    QCOMPARE(history->entries()->count(), 3);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(history->entries()->item(0)->text(), today + "  85%\nNOTHING MISSED");
    QCOMPARE(history->entries()->item(1)->text(), today + "  NOT SCORED\nNOTHING MISSED");
    QCOMPARE(history->entries()->item(2)->text(), today + "  40%\nMISSED: mitosis; cytokinesis");
    // The score line plots only model scores, oldest first, so the 50 is left out.
    QCOMPARE(history->score_line()->scores(), (std::vector<double>{40, 85}));

    // The quiz has no sessions, so the panel stays open but shows its empty label, with no entries
    // and no scores.
    QTest::mouseClick(items.front(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!history->isHidden());
    QVERIFY(!history->empty_label()->isHidden());
    QVERIFY(history->entries()->isHidden());
    QVERIFY(history->score_line()->scores().empty());
}

// The name is stored trimmed; the colour stored for combo index 2 is "#00d9a5".
void LibraryViewTest::creating_a_subject_stores_trimmed_name_and_colour() {
    LibraryView view(&db());
    when_dialog_opens<CreateSubjectDialog>([](CreateSubjectDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Subject"));
        dialog.name_input()->setText("  Physics ");
        dialog.color_combo()->setCurrentIndex(2);
        QTest::mouseClick(dialog.submit_btn(), Qt::LeftButton);
    });
    QTest::mouseClick(view.new_subject_btn(), Qt::LeftButton);
    const auto subjects = db().list_subjects();
    QCOMPARE(subjects.size(), std::size_t(1));
    QCOMPARE(subjects[0].name, std::string("Physics"));
    QCOMPARE(subjects[0].color.value_or(""), std::string("#00d9a5"));
    QVERIFY(card_named(view, "Physics"));

    // A name of only spaces stores nothing, leaving one subject.
    when_dialog_opens<CreateSubjectDialog>([](CreateSubjectDialog& dialog) {
        dialog.name_input()->setText("   ");
        QTest::mouseClick(dialog.submit_btn(), Qt::LeftButton);
    });
    QTest::mouseClick(view.new_subject_btn(), Qt::LeftButton);
    QCOMPARE(db().list_subjects().size(), std::size_t(1));
}

// The card menu's first action edits the subject. The dialog opens prefilled with the current name
// and a colour named "Blue".
void LibraryViewTest::editing_the_selected_subject_renames_the_selection() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    const qint64 id = *view.selected_subject_id();

    when_dialog_opens<CreateSubjectDialog>([](CreateSubjectDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Subject"));
        QCOMPARE(dialog.name_input()->text(), QStringLiteral("Biology"));
        QCOMPARE(dialog.color_combo()->currentText(), QStringLiteral("Blue"));
        dialog.name_input()->setText("Life Science");
        QTest::mouseClick(dialog.submit_btn(), Qt::LeftButton);
    });
    card_named(view, "Biology")->menu()->actions().at(0)->trigger();

    const auto subject = db().get_subject(id);
    QCOMPARE(subject->name, std::string("Life Science"));
    // The stored colour comes back lowercase, "#3498db", though it was seeded as "#3498DB",
    // because the dialog writes its own value back.
    QCOMPARE(subject->color.value_or(""), std::string("#3498db"));
    QCOMPARE(view.selected_subject_name(), QStringLiteral("Life Science"));
    // The renamed selection keeps its three listed documents.
    QCOMPARE(view.document_items().size(), std::size_t(3));
    QVERIFY(card_named(view, "Life Science"));
}

// The card menu's second action deletes the subject after one confirmation, whose message puts the
// name in capitals.
void LibraryViewTest::deleting_the_selected_subject_resets_the_sidebar() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    ScopedConfirmAnswer confirm(true);
    card_named(view, "Biology")->menu()->actions().at(1)->trigger();

    QCOMPARE(confirm.titles, QStringList{"ERASE_COMMAND"});
    QCOMPARE(confirm.messages.value(0),
             QStringLiteral("ARE YOU SURE YOU WANT TO DELETE 'BIOLOGY'?\n\nTHIS WILL PERMANENTLY "
                            "ERASE ALL DOCUMENTS, CARDS, AND STUDY SESSIONS ASSOCIATED WITH THIS "
                            "SUBJECT."));
    QVERIFY(!db().get_subject_by_name("Biology"));
    // Deleting the selected subject clears the selection, the list, upload and preview back to
    // their first state.
    QVERIFY(!view.selected_subject_id());
    QVERIFY(view.document_items().empty());
    QCOMPARE(view.status_label()->text(), QStringLiteral("SELECT_ENTRY_FOR_DECRYPTION"));
    QVERIFY(view.upload_btn()->isHidden());
    QCOMPARE(view.preview()->content_label()->text(),
             QStringLiteral("SELECT_DOCUMENT_FOR_PREVIEW"));
    QCOMPARE(view.subject_cards().size(), std::size_t(1));
    // With nothing selected, the empty-subject label is not shown either.
    QVERIFY(!labels_in(&view).contains("NO_DOCUMENTS_LOADED"));
}

// Deleting a subject other than the selected one leaves the selection, its three documents and
// upload as they were.
void LibraryViewTest::deleting_another_subject_keeps_the_selection() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    ScopedConfirmAnswer confirm(true);
    card_named(view, "Chemistry")->menu()->actions().at(1)->trigger();

    QVERIFY(!db().get_subject_by_name("Chemistry"));
    QCOMPARE(view.selected_subject_name(), QStringLiteral("Biology"));
    QCOMPARE(view.document_items().size(), std::size_t(3));
    QVERIFY(!view.upload_btn()->isHidden());
    QCOMPARE(view.subject_cards().size(), std::size_t(1));
}

// Answering no still asks once, and then nothing is removed.
void LibraryViewTest::cancelled_subject_deletion_keeps_everything() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    ScopedConfirmAnswer cancel(false);
    card_named(view, "Chemistry")->menu()->actions().at(1)->trigger();
    QCOMPARE(cancel.titles.size(), 1);
    QVERIFY(db().get_subject_by_name("Chemistry"));
    QCOMPARE(view.subject_cards().size(), std::size_t(2));
}

// Titles come from the file names: underscores and hyphens become spaces, each word is capitalised
// and the extension is dropped, so "genetics-intro.pdf" becomes "Genetics Intro". The third PDF
// uses A4 pages.
void LibraryViewTest::importing_three_pdfs_stores_their_exact_bytes() {
    db().create_subject("Biology");
    const QList<QByteArray> pdfs{write_pdf({"first"}), write_pdf({"second", "page"}),
                                 write_pdf({"third"}, QPageSize(QPageSize::A4))};
    const QStringList paths{write_file(*files_, "cell_biology.pdf", pdfs[0]),
                            write_file(*files_, "genetics-intro.pdf", pdfs[1]),
                            write_file(*files_, "ecology.pdf", pdfs[2])};
    LibraryView view(&db());
    click_card(view.subject_cards().front());
    import_through_dialog(view, paths, PDF_TYPE);

    const auto cards = db().list_cards(std::string("Biology"), std::string("Documents"));
    QCOMPARE(cards.size(), std::size_t(3));
    const QStringList titles{"Cell Biology", "Genetics Intro", "Ecology"};
    for (int i = 0; i < 3; ++i) {
        const Card& card = cards[std::size_t(i)];
        QCOMPARE(QString::fromStdString(card.title), titles[i]);
        QCOMPARE(card.card_type, std::string("pdf"));
        QVERIFY(card.key_points.empty());
        // Content is a single line of Base64; decoding aborts on any error and must give back the
        // exact bytes written.
        QVERIFY(card.content.find('\n') == std::string::npos);
        const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(card.content),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        QCOMPARE(decoded, pdfs[i]);
    }
    QTRY_COMPARE(meta_lines(view),
                 (QStringList{"PDF [1 PAGES]", "PDF [2 PAGES]", "PDF [1 PAGES]"}));
}

// The dialog's check opens each PDF once: the import, the list's page counts and
// the preview of the first document use what it learnt. A file changed after the
// check (the first file's bytes are those the dialog kept) is opened once more, and
// the list shows its new page count.
void LibraryViewTest::import_opens_each_pdf_once_data() {
    // Columns: how many two-page files to import, whether the second file is rewritten after the
    // check, the expected number of PDF openings, and the expected list lines.
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("second_changes");
    QTest::addColumn<std::size_t>("openings");
    QTest::addColumn<QStringList>("meta");
    QTest::newRow("one PDF") << 1 << false << std::size_t(1) << QStringList{"PDF [2 PAGES]"};
    QTest::newRow("three PDFs") << 3 << false << std::size_t(3)
                                << QStringList{"PDF [2 PAGES]", "PDF [2 PAGES]", "PDF [2 PAGES]"};
    // Two files are opened once each at the check, and the changed second file is opened again: 3
    // openings, and the list shows its new 3 pages.
    QTest::newRow("second PDF changed after the check")
        << 2 << true << std::size_t(3) << QStringList{"PDF [2 PAGES]", "PDF [3 PAGES]"};
}

void LibraryViewTest::import_opens_each_pdf_once() {
    QFETCH(int, files);
    QFETCH(bool, second_changes);
    QFETCH(std::size_t, openings);
    QFETCH(QStringList, meta);
    db().create_subject("Biology");
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        paths << write_file(*files_, QStringLiteral("part_%1.pdf").arg(i), write_pdf({"a", "b"}));
    }
    LibraryView view(&db());
    click_card(view.subject_cards().front());

    // The difference in constructed_count counts the PDFs opened during this import alone.
    const std::size_t before = pdf::Document::constructed_count();
    import_through_dialog(view, paths, PDF_TYPE, [&] {
        // Rewrites part_1.pdf, the second file, with three pages after browsing and before Import.
        if (second_changes) write_file(*files_, "part_1.pdf", write_pdf({"a", "b", "c"}));
    });

    QCOMPARE(meta_lines(view), meta);
    QVERIFY(view.document_items().front()->is_selected());
    QVERIFY(!view.preview()->content_label()->pixmap().isNull());
    // No page-count job is left running, since the counts were known at import.
    QVERIFY(!view.page_count_job());
    QCOMPARE(pdf::Document::constructed_count() - before, openings);

    // Listed again by a new screen: the counts kept at import, and only the previewed
    // file opened (to draw its first page).
    const std::size_t relisted = pdf::Document::constructed_count();
    LibraryView again(&db());
    click_card(again.subject_cards().front());
    QTRY_VERIFY(!again.preview()->content_label()->pixmap().isNull());
    QVERIFY(!again.page_count_job());
    QCOMPARE(meta_lines(again), meta);
    // Exactly one opening, the one that draws the first page of the preview.
    QCOMPARE(pdf::Document::constructed_count() - relisted, std::size_t(1));
}

void LibraryViewTest::imported_text_gets_line_feeds_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("card_type");
    QTest::addColumn<QByteArray>("content");
    // The expected content is built from a fresh copy with every CR LF replaced by LF.
    QTest::newRow("question file with CR LF")
        << MCQ_TYPE << five_question_file() << "mcq" << five_question_file().replace("\r\n", "\n");
    // CR LF and a lone CR both become LF, and an empty line between CR LF pairs survives as
    // "\n\n".
    QTest::newRow("study text with CR LF, lone CR and LF")
        << 0 << QByteArray("one\r\ntwo\rthree\nfour\r\n\r\nfünf") << "study_text"
        << QByteArray("one\ntwo\nthree\nfour\n\nfünf");
}

void LibraryViewTest::imported_text_gets_line_feeds() {
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(QString, card_type);
    QFETCH(QByteArray, content);
    db().create_subject("Biology");
    LibraryView view(&db());
    click_card(view.subject_cards().front());
    // Both rows use the file name my_notes.json, so the title is "My Notes" whatever the type.
    import_through_dialog(view, {write_file(*files_, "my_notes.json", file)}, type);

    // list_cards is called with the subject alone, without a topic.
    const auto cards = db().list_cards(std::string("Biology"));
    QCOMPARE(cards.size(), std::size_t(1));
    QCOMPARE(cards[0].content, std_bytes(content));
    QCOMPARE(cards[0].card_type, card_type.toStdString());
    QCOMPARE(cards[0].title, std::string("My Notes"));
    QCOMPARE(view.document_items().size(), std::size_t(1));
}

// A file that goes wrong between the dialog's check and the import (removed, or
// changed into something unreadable) costs only itself: the others go in, the list
// shows them, and a box names the file and why.
void LibraryViewTest::batch_import_keeps_going_past_a_bad_file_data() {
    QTest::addColumn<bool>("vanishes");
    QTest::addColumn<QString>("reason");
    // The reason is matched case-insensitively as a substring of the box text; "utf-8" appears in
    // check_utf8's messages.
    QTest::newRow("file that vanished") << true << "No such file or directory";
    QTest::newRow("text that is no longer UTF-8") << false << "utf-8";
}

void LibraryViewTest::batch_import_keeps_going_past_a_bad_file() {
    QFETCH(bool, vanishes);
    QFETCH(QString, reason);
    db().create_subject("Biology");
    const QStringList paths{write_file(*files_, "one.txt", "first file"),
                            write_file(*files_, "two.txt", "fine at first"),
                            write_file(*files_, "three.txt", "third file")};
    LibraryView view(&db());
    click_card(view.subject_cards().front());

    ScopedMessageBoxes boxes;
    import_through_dialog(view, paths, 0, [&] {
        if (vanishes) {
            QFile::remove(paths[1]);
        } else {
            // Rewrites two.txt with bytes that check_utf8 rejects, after the dialog's check.
            write_file(*files_, "two.txt", QByteArray("ok\n\x80"));
        }
    });

    // A single box reports the batch, beginning with the count of files that went in and naming
    // the failed file and the reason.
    QCOMPARE(boxes.titles(), QStringList{"Some Files Not Imported"});
    const QString text = boxes.requests.at(0).text;
    QVERIFY2(text.startsWith("Imported 2 of 3 files."), qPrintable(text));
    QVERIFY2(text.contains("two.txt") && text.contains(reason, Qt::CaseInsensitive),
             qPrintable(text));
    std::vector<std::string> titles;
    for (const Card& card : db().list_cards(std::string("Biology"))) titles.push_back(card.title);
    // Sorted because this test does not depend on the order of the cards.
    std::sort(titles.begin(), titles.end());
    QCOMPARE(titles, (std::vector<std::string>{"One", "Three"}));
    // The list was reloaded before the box.
    QCOMPARE(view.document_items().size(), std::size_t(2));
}

// The files are stored on a worker: the screen stays live, a second import waits
// for the first, and a batch that cannot begin (its subject went meanwhile) says so.
void LibraryViewTest::import_stores_on_a_worker() {
    const qint64 subject_id = db().create_subject("Biology");
    LibraryView view(&db());
    click_card(view.subject_cards().front());
    ScopedFileChooser chooser({write_file(*files_, "notes.txt", "some notes")});
    ScopedMessageBoxes boxes;
    when_dialog_opens<ImportDocumentDialog>([](ImportDocumentDialog& dialog) {
        QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
        QTest::mouseClick(dialog.import_btn(), Qt::LeftButton);
    });
    QTest::mouseClick(view.upload_btn(), Qt::LeftButton);
    // Right after Import, a job exists and upload is disabled, so storing is not finished inside
    // the click.
    QVERIFY(view.import_job());
    QVERIFY(!view.upload_btn()->isEnabled());
    QVERIFY(wait_for_import(view));
    // Upload is enabled again once the job ends; "some notes" gives 2 words.
    QVERIFY(view.upload_btn()->isEnabled());
    QCOMPARE(meta_lines(view), QStringList{"STUDY_TEXT [2 WORDS]"});
    QVERIFY(boxes.requests.empty());

    // The subject is deleted after browsing and before Import, so the batch cannot begin and
    // reports "Import Failed" with the subject's name.
    import_through_dialog(view, {write_file(*files_, "more.txt", "more")}, 0,
                          [&] { db().delete_subject(subject_id); });
    QCOMPARE(boxes.titles(), QStringList{"Import Failed"});
    QCOMPARE(boxes.requests.at(0).text,
             QStringLiteral("Nothing was imported: Subject 'Biology' not found"));
}

// Chemistry's own upload button selects Chemistry before opening the dialog; rejecting the dialog
// keeps that new selection.
void LibraryViewTest::subject_upload_button_selects_the_subject_first() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    QString title;
    when_dialog_opens<ImportDocumentDialog>([&title](ImportDocumentDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    QTest::mouseClick(card_named(view, "Chemistry")->upload_btn(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Import to Chemistry"));
    QCOMPARE(view.selected_subject_name(), QStringLiteral("Chemistry"));
    QCOMPARE(meta_lines(view), QStringList{"STUDY_TEXT [2 WORDS]"});
}

// The first deletion is answered no. The inner scope releases that ScopedMessageBoxes before the
// next one is made.
void LibraryViewTest::deleting_a_document_asks_first() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    {
        ScopedMessageBoxes boxes(/*answer_no=*/true);
        QTest::mouseClick(view.document_items()[0]->delete_btn(), Qt::LeftButton);
        QCOMPARE(boxes.requests.size(), std::size_t(1));
        QCOMPARE(boxes.requests[0].title, QStringLiteral("DELETE"));
        QCOMPARE(boxes.requests[0].text, QStringLiteral("CONFIRM_ERASURE?"));
    }
    QCOMPARE(view.document_items().size(), std::size_t(3));

    // This ScopedMessageBoxes is built without answer_no, and the deletion goes ahead. Removing
    // Cells drops the subject card's text count to 0.
    ScopedMessageBoxes boxes;
    QTest::mouseClick(view.document_items()[0]->delete_btn(), Qt::LeftButton);
    QTRY_COMPARE(meta_lines(view), (QStringList{"MCQ", "PDF [2 PAGES]"}));
    QCOMPARE(count_text(card_named(view, "Biology")),
             QStringLiteral("TEXTS_FOUND: 0\nQUESTIONS: 1"));
}

// A subject that cannot be created and a document that cannot be deleted are told,
// and the library keeps showing what it showed.
void LibraryViewTest::failed_actions_tell_the_user() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    db().close();
    ScopedMessageBoxes boxes;
    when_dialog_opens<CreateSubjectDialog>([](CreateSubjectDialog& dialog) {
        dialog.name_input()->setText("Physics");
        QTest::mouseClick(dialog.submit_btn(), Qt::LeftButton);
    });
    QTest::mouseClick(view.new_subject_btn(), Qt::LeftButton);
    QCOMPARE(boxes.titles(), QStringList{"Action Failed"});
    QVERIFY2(boxes.requests[0].text.startsWith("The subject \"Physics\" could not be created.\n\n"),
             qPrintable(boxes.requests[0].text));
    QCOMPARE(boxes.requests[0].icon, QMessageBox::Warning);
    QVERIFY(card_named(view, "Biology"));

    QTest::mouseClick(view.document_items()[0]->delete_btn(), Qt::LeftButton);
    // boxes keeps every request, so the titles gather across both actions: the first failure, the
    // DELETE confirmation, then the second failure.
    QCOMPARE(boxes.titles(), (QStringList{"Action Failed", "DELETE", "Action Failed"}));
    QVERIFY2(boxes.requests[2].text.startsWith("The document could not be deleted.\n\n"),
             qPrintable(boxes.requests[2].text));
    // The three documents are still listed after the failed delete.
    QCOMPARE(view.document_items().size(), std::size_t(3));
}

// Item 2 is the Slides PDF. Its study button emits study_text_clicked with the card id as a
// qint64, looked up here by title.
void LibraryViewTest::study_button_reports_the_card() {
    seed_biology_and_chemistry();
    LibraryView view(&db());
    click_card(card_named(view, "Biology"));
    QSignalSpy spy(&view, &LibraryView::study_text_clicked);
    QTest::mouseClick(view.document_items()[2]->study_btn(), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    const auto cards = db().list_cards(std::string("Biology"));
    const auto slides = std::find_if(cards.begin(), cards.end(),
                                     [](const Card& card) { return card.title == "Slides"; });
    QCOMPARE(spy.at(0).at(0).value<qint64>(), slides->id);
}

// What an imported file becomes: strict UTF-8 text and standard Base64.
class DocumentContentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pdf_content_is_standard_base64_data();
    void pdf_content_is_standard_base64();
    void text_must_be_utf8_data();
    void text_must_be_utf8();
};

// Sizes 0 to 3 cover every Base64 padding case: 1 byte encodes with "==", 2 bytes with "=", and 3
// bytes with none.
void DocumentContentTest::pdf_content_is_standard_base64_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("\xff", 1);
    QTest::newRow("two bytes") << QByteArray("\x00\xfb", 2);
    QTest::newRow("three bytes") << QByteArray("\xfb\xff\xbf", 3);
    QByteArray mixed;
    // Because 37 is odd, the values (i * 37 + 11) % 256 for i = 0 to 255 hit every byte once (i =
    // 0 gives 11, i = 1 gives 48), and 1000 bytes repeat that cycle.
    for (int i = 0; i < 1000; ++i) mixed += char((i * 37 + 11) % 256);
    QTest::newRow("1000 mixed bytes") << mixed;
}

void DocumentContentTest::pdf_content_is_standard_base64() {
    QFETCH(QByteArray, bytes);
    const std::string content = pdf_card_content(bytes);
    // Output must equal Qt's standard toBase64, with no line breaks, and pdf_card_bytes must give
    // the bytes back.
    QCOMPARE(QByteArray::fromStdString(content), bytes.toBase64());
    QCOMPARE(pdf_card_bytes(content), bytes);
    // Line breaks, as another encoder may write them, are skipped.
    QCOMPARE(pdf_card_bytes(bytes.toBase64().replace("A", "A\r\n").toStdString()), bytes);
}

void DocumentContentTest::text_must_be_utf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // An empty error means check_utf8 must not throw for this input.
    QTest::newRow("ASCII and accents") << QByteArray("caf\xc3\xa9 \xf0\x9f\xa7\xa0") << "";
    // Each message names the offending byte in hex and its zero-based position; in "caf\xe9", that
    // byte is at position 3.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9")
                             << "'utf-8' codec can't decode byte 0xe9 in position 3: "
                                "unexpected end of data";
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf")
                                    << "'utf-8' codec can't decode byte 0xc0 in position 1: "
                                       "invalid start byte";
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80")
                               << "'utf-8' codec can't decode byte 0xed in position 0: "
                                  "invalid continuation byte";
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80")
                                    << "'utf-8' codec can't decode byte 0xf4 in position 0: "
                                       "invalid continuation byte";
    QTest::newRow("lone continuation") << QByteArray("ok\x80")
                                       << "'utf-8' codec can't decode byte 0x80 in position 2: "
                                          "invalid start byte";
}

void DocumentContentTest::text_must_be_utf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // Stays empty when check_utf8 returns normally, which matches the rows that expect no error.
    QString thrown;
    try {
        check_utf8(bytes);
    } catch (const std::exception& e) {
        thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, error);
}

KESTROVA_TEST(LibraryViewTest);
KESTROVA_TEST(DocumentContentTest);
#include "test_library_view.moc"
