// The subject dialog (six colours, edit mode, colour matching) and the import
// dialog (types, browsing, titles, the three previews, enabling, the result).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "gui/dialogs/create_subject_dialog.h"
#include "gui/dialogs/import_document_dialog.h"
#include "gui/usecases/import/import_preview.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"
#include "test_library_fixture.h"

using namespace kestrova;
using kestrova::test::ScopedFileChooser;
using kestrova::test::write_file;
using kestrova::test::write_pdf;

namespace {

// Drives the subject dialog and the import dialog as a user would, by typing, picking combo
// entries and clicking buttons through the dialogs' widget accessors, then checks captions,
// enabled states, previews and the data each dialog hands back. ScopedFileChooser answers every
// browse click with the paths given to it or to choose(), and records the caption and filter each
// browse asked for. An empty choice stands for a cancelled browse. Data-driven slots pair a _data
// function that adds rows with a slot that fetches them by column name. STUDY_TEXT, MCQ and PDF
// are indices into the import type combo, in the order offers_three_types_with_their_filters
// checks.
constexpr int STUDY_TEXT = 0;
constexpr int MCQ = 1;
constexpr int PDF = 2;

// Builds a JSON array of the given number of questions, each with options A to D and correct [1],
// so B is the one ticked in previews. A comma goes before every item but the first, so mcq_json(2)
// gives "[{…Question 1?…},{…Question 2?…}]" and mcq_json(0) gives "[]".
QByteArray mcq_json(int questions) {
    QByteArray json = "[";
    for (int i = 1; i <= questions; ++i) {
        if (i > 1) json += ",";
        json += "{\"question\": \"Question " + QByteArray::number(i) +
                "?\", \"options\": [\"A\", \"B\", \"C\", \"D\"], \"correct\": [1]}";
    }
    return json + "]";
}

}  // namespace

// Covers the subject dialog: its colour list, the captions for create and edit mode, matching a
// stored colour back to a combo entry, the trimmed result, and accepting or rejecting.
class CreateSubjectDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offers_the_six_subject_colours();
    void captions_follow_the_mode_data();
    void captions_follow_the_mode();
    void set_data_matches_colour_in_any_case_data();
    void set_data_matches_colour_in_any_case();
    void result_is_trimmed_name_and_colour();
    void buttons_accept_and_reject();
};

// The two lists pair by index, so each entry's text must sit beside its hex value. The first
// entry, Red, is selected when the dialog opens.
void CreateSubjectDialogTest::offers_the_six_subject_colours() {
    CreateSubjectDialog dialog;
    const QStringList names{"Red", "Blue", "Green", "Purple", "Orange", "Teal"};
    const QStringList colours{"#e94560", "#3498db", "#00d9a5", "#9b59b6", "#e67e22", "#1abc9c"};
    QCOMPARE(dialog.color_combo()->count(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(dialog.color_combo()->itemText(i), names[i]);
        QCOMPARE(dialog.color_combo()->itemData(i).toString(), colours[i]);
    }
    QCOMPARE(dialog.color_combo()->currentIndex(), 0);
}

// In create mode the window title and the submit button share the text "Create Subject", and only
// the header differs. In edit mode the header repeats the window title and the button reads "Save
// Changes".
void CreateSubjectDialogTest::captions_follow_the_mode_data() {
    QTest::addColumn<bool>("edit_mode");
    QTest::addColumn<QString>("window_title");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("submit");
    QTest::newRow("create") << false << "Create Subject"
                            << "Create New Subject"
                            << "Create Subject";
    QTest::newRow("edit") << true << "Edit Subject"
                          << "Edit Subject"
                          << "Save Changes";
}

void CreateSubjectDialogTest::captions_follow_the_mode() {
    QFETCH(bool, edit_mode);
    QFETCH(QString, window_title);
    QFETCH(QString, header);
    QFETCH(QString, submit);
    // The second argument turns on edit mode. The parent is null because the dialog is never
    // shown.
    CreateSubjectDialog dialog(nullptr, edit_mode);
    QCOMPARE(dialog.windowTitle(), window_title);
    QCOMPARE(dialog.submit_btn()->text(), submit);
    QCOMPARE(dialog.cancel_btn()->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.name_input()->placeholderText(),
             QStringLiteral("e.g., Biology, Mathematics..."));
    // The header is found by its text among all child labels, so any QLabel carrying that text
    // passes this check.
    bool header_found = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        header_found = header_found || label->text() == header;
    }
    QVERIFY(header_found);
    QVERIFY(dialog.minimumWidth() >= 400);
}

// A stored colour is matched to an entry regardless of letter case. "#3498DB" selects Blue, and
// the saved value is then the combo's lower-case "#3498db". A colour that is not among the six, or
// an empty one, selects the first entry, Red.
void CreateSubjectDialogTest::set_data_matches_colour_in_any_case_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("saved");
    QTest::newRow("blue in capitals") << "#3498DB"
                                      << "Blue"
                                      << "#3498db";
    QTest::newRow("teal as stored") << "#1abc9c"
                                    << "Teal"
                                    << "#1abc9c";
    QTest::newRow("not among the six") << "#123456"
                                       << "Red"
                                       << "#e94560";
    QTest::newRow("no colour") << ""
                               << "Red"
                               << "#e94560";
}

void CreateSubjectDialogTest::set_data_matches_colour_in_any_case() {
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    QFETCH(QString, saved);
    CreateSubjectDialog dialog(nullptr, true);
    // Orange is picked before set_data so the fallback rows show that set_data moves the selection
    // itself. Had it left the combo alone, they would report Orange instead of Red.
    dialog.color_combo()->setCurrentIndex(4);
    dialog.set_data("Biology", stored);
    QCOMPARE(dialog.name_input()->text(), QStringLiteral("Biology"));
    QCOMPARE(dialog.color_combo()->currentText(), selected);
    // The colour comes from the selected entry's data, not from the stored string, which is why
    // the capitalised input comes back lower-case.
    QCOMPARE(dialog.get_data().color, saved);
}

// Leading and trailing spaces and the tab are stripped, while the inner space stays. Index 3 is
// Purple, so the colour is #9b59b6.
void CreateSubjectDialogTest::result_is_trimmed_name_and_colour() {
    CreateSubjectDialog dialog;
    dialog.name_input()->setText("  Organic Chemistry \t");
    dialog.color_combo()->setCurrentIndex(3);
    const SubjectDialogData data = dialog.get_data();
    QCOMPARE(data.name, QStringLiteral("Organic Chemistry"));
    QCOMPARE(data.color, QStringLiteral("#9b59b6"));
}

void CreateSubjectDialogTest::buttons_accept_and_reject() {
    CreateSubjectDialog accepting;
    // No name is typed, yet submit still ends the dialog as Accepted.
    QTest::mouseClick(accepting.submit_btn(), Qt::LeftButton);
    QCOMPARE(accepting.result(), int(QDialog::Accepted));
    CreateSubjectDialog rejecting;
    QTest::mouseClick(rejecting.cancel_btn(), Qt::LeftButton);
    QCOMPARE(rejecting.result(), int(QDialog::Rejected));
}

// Covers the import dialog: deriving titles from file names, the three document types and their
// file filters, browsing one or several files, the text, question and PDF previews, when Import is
// enabled, the data returned, and the layout of the status labels.
class ImportDocumentDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titles_from_file_names_data();
    void titles_from_file_names();
    void offers_three_types_with_their_filters();
    void starts_empty_with_import_disabled();
    void one_file_takes_an_editable_title();
    void several_files_keep_their_own_titles();
    void cancelled_browse_changes_nothing();
    void switching_type_forgets_the_files();
    void previews_the_first_file_data();
    void previews_the_first_file();
    void pdf_preview_lists_the_first_two_pages_with_text();
    void pdf_bytes_are_kept_for_the_first_file_only();
    void vanished_file_is_not_previewed();
    void import_accepts_and_cancel_rejects();
    void refused_reasons_stay_clear_of_the_preview();

private:
    // One temporary directory shared by every slot run on this object. Files from earlier slots
    // stay in it, and data rows rewrite the same names such as first.dat.
    QTemporaryDir dir_;
};

// Titles drop the directory and the last extension, and turn underscores and hyphens into spaces.
// Each letter that follows a non-letter is then upper-cased and the rest lowered, hence "2Nd",
// "Newton'S", "Physics.V2" and ".Bashrc". The stem keeps the original case and separators, strips
// only the final suffix, and leaves a name starting with a dot whole.
void ImportDocumentDialogTest::titles_from_file_names_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem");
    QTest::newRow("underscores and hyphens") << "/notes/organic_chemistry-notes.txt"
                                             << "Organic Chemistry Notes"
                                             << "organic_chemistry-notes";
    QTest::newRow("digit before letters") << "2nd_term.md"
                                          << "2Nd Term"
                                          << "2nd_term";
    QTest::newRow("capitals lowered") << "CELL_BIOLOGY.TXT"
                                      << "Cell Biology"
                                      << "CELL_BIOLOGY";
    QTest::newRow("only the last extension") << "physics.v2.pdf"
                                             << "Physics.V2"
                                             << "physics.v2";
    QTest::newRow("accented letters") << "élan_vital.md"
                                      << "Élan Vital"
                                      << "élan_vital";
    QTest::newRow("apostrophe") << "newton's_laws.txt"
                                << "Newton'S Laws"
                                << "newton's_laws";
    QTest::newRow("leading dot is no extension") << ".bashrc"
                                                 << ".Bashrc"
                                                 << ".bashrc";
    QTest::newRow("no extension") << "README"
                                  << "Readme"
                                  << "README";
}

void ImportDocumentDialogTest::titles_from_file_names() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, stem);
    QCOMPARE(title_from_file_name(path), title);
    QCOMPARE(file_stem(path), stem);
}

void ImportDocumentDialogTest::offers_three_types_with_their_filters() {
    ImportDocumentDialog dialog("Biology");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import to Biology"));
    const QStringList entries{"Study Text (Markdown/Text)", "Multiple Choice Questions (JSON)",
                              "PDF Document"};
    const QStringList types{"study_text", "mcq", "pdf"};
    const QStringList filters{"Text Files (*.txt *.md);;All Files (*)",
                              "JSON Files (*.json);;All Files (*)",
                              "PDF Files (*.pdf);;All Files (*)"};
    QCOMPARE(dialog.type_combo()->count(), 3);
    // The chooser holds no paths, so each browse selects nothing and only records the caption and
    // filter that were asked for.
    ScopedFileChooser chooser;
    // Each pass selects a type, browses, and checks that get_data reports that type's key. The
    // chooser's recorded filters then show one filter per type, in combo order.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dialog.type_combo()->itemText(i), entries[i]);
        dialog.type_combo()->setCurrentIndex(i);
        QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
        QCOMPARE(dialog.get_data().card_type, types[i]);
    }
    QCOMPARE(chooser.captions, QStringList(3, "Select Documents"));
    QCOMPARE(chooser.filters, filters);
}

// Before any browse, Import is disabled, the file field is read-only, and get_data returns no
// files.
void ImportDocumentDialogTest::starts_empty_with_import_disabled() {
    ImportDocumentDialog dialog("Biology");
    QVERIFY(!dialog.import_btn()->isEnabled());
    QCOMPARE(dialog.file_input()->placeholderText(), QStringLiteral("No files selected..."));
    QVERIFY(dialog.file_input()->isReadOnly());
    QCOMPARE(dialog.title_input()->placeholderText(),
             QStringLiteral("Document title (auto-detected from file)"));
    QCOMPARE(dialog.preview_text()->placeholderText(),
             QStringLiteral("File preview will appear here..."));
    QVERIFY(dialog.info_label()->text().isEmpty());
    QVERIFY(dialog.get_data().files.empty());
}

// With one file, the file field shows the full path and the derived title can be edited.
void ImportDocumentDialogTest::one_file_takes_an_editable_title() {
    const QString path = write_file(dir_, "organic_chemistry-notes.txt", "Alkanes are saturated.");
    ScopedFileChooser chooser({path});
    ImportDocumentDialog dialog("Chemistry");
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QCOMPARE(dialog.file_input()->text(), path);
    QCOMPARE(dialog.title_input()->text(), QStringLiteral("Organic Chemistry Notes"));
    QVERIFY(dialog.title_input()->isEnabled());
    QVERIFY(dialog.import_btn()->isEnabled());

    // get_data trims the edited title before returning it.
    dialog.title_input()->setText("  Week 3: Alkanes  ");
    ImportDialogData data = dialog.get_data();
    QCOMPARE(data.files.size(), std::size_t(1));
    QCOMPARE(data.files[0].title, QStringLiteral("Week 3: Alkanes"));
    QCOMPARE(data.files[0].path, path);
    QCOMPARE(data.card_type, QStringLiteral("study_text"));

    // A title left blank falls back to the file stem, "organic_chemistry-notes", not the derived
    // "Organic Chemistry Notes".
    dialog.title_input()->setText("   ");
    QCOMPARE(dialog.get_data().files[0].title, QStringLiteral("organic_chemistry-notes"));
}

// With several files, the file field shows a count and the title field is disabled with a fixed
// caption. Each file keeps its own derived title, in the order chosen.
void ImportDocumentDialogTest::several_files_keep_their_own_titles() {
    const QStringList paths{write_file(dir_, "cell_walls.txt", "a"),
                            write_file(dir_, "mitosis-phases.md", "b"),
                            write_file(dir_, "2nd_term.md", "c")};
    ScopedFileChooser chooser(paths);
    ImportDocumentDialog dialog("Biology");
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QCOMPARE(dialog.file_input()->text(), QStringLiteral("3 files selected"));
    QCOMPARE(dialog.title_input()->text(), QStringLiteral("(Multiple Files)"));
    QVERIFY(!dialog.title_input()->isEnabled());

    const ImportDialogData data = dialog.get_data();
    QCOMPARE(data.files.size(), std::size_t(3));
    const QStringList titles{"Cell Walls", "Mitosis Phases", "2Nd Term"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(data.files[std::size_t(i)].path, paths[i]);
        QCOMPARE(data.files[std::size_t(i)].title, titles[i]);
    }

    // Browsing again with one path replaces the earlier selection and re-enables the title field,
    // now holding that file's title.
    chooser.choose({paths[1]});
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QVERIFY(dialog.title_input()->isEnabled());
    QCOMPARE(dialog.title_input()->text(), QStringLiteral("Mitosis Phases"));
    QCOMPARE(dialog.file_input()->text(), paths[1]);
}

void ImportDocumentDialogTest::cancelled_browse_changes_nothing() {
    const QString path = write_file(dir_, "genes.txt", "DNA holds genes.");
    ScopedFileChooser chooser({path});
    ImportDocumentDialog dialog("Biology");
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    // An empty choice acts as a cancelled browse, so the earlier file, its path text and the
    // enabled Import button all stay.
    chooser.choose({});
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QCOMPARE(dialog.file_input()->text(), path);
    QVERIFY(dialog.import_btn()->isEnabled());
    QCOMPARE(dialog.get_data().files.size(), std::size_t(1));
}

// Changing the type drops the chosen files and empties the file, title, preview and info fields.
// It re-enables the title field and disables Import, while get_data already reports the new type.
void ImportDocumentDialogTest::switching_type_forgets_the_files() {
    const QStringList paths{write_file(dir_, "a.txt", "one"), write_file(dir_, "b.txt", "two")};
    ScopedFileChooser chooser(paths);
    ImportDocumentDialog dialog("Biology");
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QVERIFY(dialog.import_btn()->isEnabled());

    dialog.type_combo()->setCurrentIndex(MCQ);
    QVERIFY(!dialog.import_btn()->isEnabled());
    QVERIFY(dialog.file_input()->text().isEmpty());
    QVERIFY(dialog.title_input()->text().isEmpty());
    QVERIFY(dialog.title_input()->isEnabled());
    QVERIFY(dialog.preview_text()->toPlainText().isEmpty());
    QVERIFY(dialog.info_label()->text().isEmpty());
    QVERIFY(dialog.get_data().files.empty());
    QCOMPARE(dialog.get_data().card_type, QStringLiteral("mcq"));
}

// Rows for the preview of the first chosen file. "short text": CRLF becomes LF, the double space
// stays, and 4 words are counted. "text over 1000 characters": 1251 characters are shown as their
// first 1000 (200 × "word ") plus a truncation note, and the trailing é makes 251 words. Exactly
// 1000 characters shows no note, so the limit is inclusive. Bytes that are not UTF-8 produce an
// error preview and leave Import disabled.
void ImportDocumentDialogTest::previews_the_first_file_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("importable");

    QTest::newRow("short text") << STUDY_TEXT << QByteArray("Cells  divide\r\nby mitosis.")
                                << "Cells  divide\nby mitosis."
                                << "Text file: 4 words" << true;
    const QByteArray long_text = QByteArray("word ").repeated(250) + "é";
    QTest::newRow("text over 1000 characters")
        << STUDY_TEXT << long_text
        << QString::fromUtf8(QByteArray("word ").repeated(200)) + "\n\n... (truncated)"
        << "Text file: 251 words" << true;
    QTest::newRow("text of exactly 1000 characters")
        << STUDY_TEXT << QByteArray("abcd ").repeated(200)
        << QString::fromUtf8(QByteArray("abcd ").repeated(200)) << "Text file: 200 words" << true;
    QTest::newRow("text that is not UTF-8")
        << STUDY_TEXT << QByteArray("caf\xe9 au lait")
        << "Error reading file: 'utf-8' codec can't decode byte 0xe9 in position 3: "
           "invalid continuation byte"
        << "Error reading file" << false;
    // Only the first three questions are listed, each option marked [✓] when its index is in
    // correct, and the remainder is counted. The info line says "questions" even for one.
    QTest::newRow("question file, five questions")
        << MCQ << mcq_json(5)
        << "Q1: Question 1?\n   [ ] A\n   [✓] B\n   [ ] C\n   [ ] D\n\n"
           "Q2: Question 2?\n   [ ] A\n   [✓] B\n   [ ] C\n   [ ] D\n\n"
           "Q3: Question 3?\n   [ ] A\n   [✓] B\n   [ ] C\n   [ ] D\n\n"
           "... and 2 more questions"
        << "Multiple Choice Question file: 5 questions" << true;
    // A single object rather than a list counts as one question. Only four options are listed, so
    // o5 is left out although index 4 is correct.
    QTest::newRow("one object with five options")
        << MCQ << QByteArray(R"({"question": "Pick", "options": ["o1", "o2", "o3", "o4", "o5"],
                          "correct": [0, 4]})")
        << "Q1: Pick\n   [✓] o1\n   [ ] o2\n   [ ] o3\n   [ ] o4\n"
        << "Multiple Choice Question file: 1 questions" << true;
    // The question is cut to 80 characters and the option to 50, with no ellipsis. An item with no
    // question key is shown as "No question".
    QTest::newRow("long question and option, no question key")
        << MCQ
        << QByteArray("[{\"question\": \"") + QByteArray(90, 'q') + "\", \"options\": [\"" +
               QByteArray(60, 'o') + "\"], \"correct\": []}, {\"options\": []}]"
        << "Q1: " + QString(80, 'q') + "\n   [ ] " + QString(50, 'o') + "\n\nQ2: No question\n"
        << "Multiple Choice Question file: 2 questions" << true;
    QTest::newRow("invalid JSON")
        << MCQ << QByteArray("[{\"question\": ")
        << "Invalid JSON: [json.exception.parse_error.101] parse error at line 1, column 15: "
           "syntax error while parsing value - unexpected end of input; expected '[', '{', or "
           "a literal"
        << "Error: Invalid JSON format" << false;
    // Valid JSON that is neither a question object nor a list is refused with an error.
    QTest::newRow("JSON that holds no questions")
        << MCQ << QByteArray("42")
        << "Error reading file: the file holds neither a question object nor a list of questions"
        << "Error reading file" << false;
    QTest::newRow("PDF type, bytes that are not a PDF")
        << PDF << QByteArray("These are my notes, not a PDF.") << ""
        << "Error: Could not read PDF" << false;
}

void ImportDocumentDialogTest::previews_the_first_file() {
    QFETCH(int, type);
    QFETCH(QByteArray, content);
    QFETCH(QString, preview);
    QFETCH(QString, info);
    QFETCH(bool, importable);

    const QString path = write_file(dir_, "first.dat", content);
    // The second file holds one byte of 0xff, which fails every type. Each row still matches the
    // first file's outcome, which shows that only the first file is previewed.
    ScopedFileChooser chooser({path, write_file(dir_, "second.dat", "\xff")});
    ImportDocumentDialog dialog("Biology");
    dialog.type_combo()->setCurrentIndex(type);
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);

    // PDF rows leave the preview column empty, and only the prefix of the error is compared.
    if (type == PDF) {
        QVERIFY(dialog.preview_text()->toPlainText().startsWith("Error reading PDF: "));
    } else {
        QCOMPARE(dialog.preview_text()->toPlainText(), preview);
    }
    QCOMPARE(dialog.info_label()->text(), info);
    QCOMPARE(dialog.import_btn()->isEnabled(), importable);
}

void ImportDocumentDialogTest::pdf_preview_lists_the_first_two_pages_with_text() {
    const QString long_line = QString(60, 'x');
    // Three pages: the first has no text, the second and third each have a line.
    const QString path = write_file(
        dir_, "lecture_slides.pdf",
        write_pdf({QString(), "Mitochondria power the cell", "Ribosomes build proteins"}));
    ScopedFileChooser chooser({path});
    ImportDocumentDialog dialog("Biology");
    dialog.type_combo()->setCurrentIndex(PDF);
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);

    const QString preview = dialog.preview_text()->toPlainText();
    // Page 1 has no text and gets no heading. Page 2 is listed under its heading, while page 3's
    // text is not shown, though the info line counts all three pages.
    QVERIFY2(!preview.contains("--- Page 1 ---"), qPrintable(preview));
    QVERIFY2(preview.startsWith("--- Page 2 ---\nMitochondria power the cell"),
             qPrintable(preview));
    QVERIFY2(!preview.contains("Ribosomes"), qPrintable(preview));
    QCOMPARE(dialog.info_label()->text(),
             QStringLiteral("Previewing: lecture_slides.pdf (3 pages)"));
    QVERIFY(dialog.import_btn()->isEnabled());
    QCOMPARE(dialog.title_input()->text(), QStringLiteral("Lecture Slides"));

    // A PDF with no text at all shows a fixed note instead of pages. It stays importable, and the
    // count reads "1 pages".
    const QString scanned = write_file(dir_, "scan.pdf", write_pdf({QString()}));
    chooser.choose({scanned});
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QCOMPARE(dialog.preview_text()->toPlainText(),
             QStringLiteral("(PDF contains no extractable text - may be scanned images)"));
    QCOMPARE(dialog.info_label()->text(), QStringLiteral("Previewing: scan.pdf (1 pages)"));
    QVERIFY(dialog.import_btn()->isEnabled());
}

// When several PDFs are chosen, only the first file's bytes are read into the data. The others
// leave bytes empty.
void ImportDocumentDialogTest::pdf_bytes_are_kept_for_the_first_file_only() {
    const QByteArray first = write_pdf({"first"});
    const QStringList paths{write_file(dir_, "one.pdf", first),
                            write_file(dir_, "two.pdf", write_pdf({"second"})),
                            write_file(dir_, "three.pdf", write_pdf({"third"}))};
    ScopedFileChooser chooser(paths);
    ImportDocumentDialog dialog("Biology");
    dialog.type_combo()->setCurrentIndex(PDF);
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);

    const ImportDialogData data = dialog.get_data();
    QCOMPARE(data.card_type, QStringLiteral("pdf"));
    QCOMPARE(data.files.size(), std::size_t(3));
    QVERIFY(data.files[0].bytes.has_value());
    QCOMPARE(*data.files[0].bytes, first);
    QVERIFY(!data.files[1].bytes.has_value());
    QVERIFY(!data.files[2].bytes.has_value());
}

// The path was never written. The title is still derived from the name, but there is no preview or
// info and Import stays disabled.
void ImportDocumentDialogTest::vanished_file_is_not_previewed() {
    ScopedFileChooser chooser({QDir(dir_.path()).filePath("gone_away.txt")});
    ImportDocumentDialog dialog("Biology");
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    QCOMPARE(dialog.title_input()->text(), QStringLiteral("Gone Away"));
    QVERIFY(dialog.preview_text()->toPlainText().isEmpty());
    QVERIFY(dialog.info_label()->text().isEmpty());
    QVERIFY(!dialog.import_btn()->isEnabled());
}

// Import accepts once a file has been chosen. Cancel rejects with no file chosen.
void ImportDocumentDialogTest::import_accepts_and_cancel_rejects() {
    ScopedFileChooser chooser({write_file(dir_, "notes.txt", "text")});
    ImportDocumentDialog accepting("Biology");
    QTest::mouseClick(accepting.browse_btn(), Qt::LeftButton);
    QTest::mouseClick(accepting.import_btn(), Qt::LeftButton);
    QCOMPARE(accepting.result(), int(QDialog::Accepted));

    ImportDocumentDialog rejecting("Biology");
    QTest::mouseClick(rejecting.cancel_btn(), Qt::LeftButton);
    QCOMPARE(rejecting.result(), int(QDialog::Rejected));
}

void ImportDocumentDialogTest::refused_reasons_stay_clear_of_the_preview() {
    // A parser's message wraps over several lines below the preview.
    ScopedFileChooser chooser({write_file(dir_, "broken.json", "[{\"question\": ")});
    ImportDocumentDialog dialog("Biology");
    // The dialog is shown and exposed so that its layout gives widgets real geometry. Unshown, the
    // overlap and height checks would compare unplaced rectangles.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.type_combo()->setCurrentIndex(MCQ);
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    // Broken JSON makes the refused label visible.
    QVERIFY(dialog.refused_label()->isVisible());
    // Lets the layout respond to the newly visible, multi-line label before the geometry is read.
    QCoreApplication::processEvents();

    const QRect preview = dialog.preview_text()->geometry();
    for (const QLabel* label : {dialog.info_label(), dialog.refused_label()}) {
        QVERIFY2(!label->geometry().intersects(preview),
                 qPrintable(label->text() + QStringLiteral(" is drawn over the preview")));
        // heightForWidth gives the height that word-wrapped text needs at the label's current
        // width. A smaller height means lines are clipped.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(label->text() + QStringLiteral(" is cut")));
    }
    // The Cancel button must still lie fully inside the dialog once the longer labels have pushed
    // the layout down.
    QVERIFY(dialog.rect().contains(dialog.cancel_btn()->geometry()));
}

// Registers both test objects with the project's test runner.
KESTROVA_TEST(CreateSubjectDialogTest);
KESTROVA_TEST(ImportDocumentDialogTest);
#include "test_import_dialog.moc"
