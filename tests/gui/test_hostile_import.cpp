// Files a student can easily pick that used to be stored unchecked or hold the
// interface for minutes: each file of a batch is checked, the refused ones are
// listed with their reason, and heavy PDFs are read on a worker that can be stopped.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "gui/dialogs/import_document_dialog.h"
#include "gui/documents/document_content.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/library_view.h"
#include "pdf/document.h"
#include "support/hostile_files.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"
#include "test_library_fixture.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// One mebibyte, 2^20 bytes, used for the size bounds in the rows.
constexpr qsizetype MB = qsizetype{1} << 20;
// The order must match the entries of the dialog's type combo, because pick_in_dialog selects by
// index in this list.
const QStringList TYPES{"study_text", "mcq", "pdf"};

// The PDF reader processes this test program has started and not yet reaped.
std::vector<int> reader_children() {
    std::vector<int> found;
    const QString me = QString::number(QCoreApplication::applicationPid());
    // Scans every process directory under /proc, which Linux provides. Processes whose stat file
    // cannot be opened, such as ones that ended meanwhile, are skipped.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name is cut to 15 characters.
        const QString line = QString::fromUtf8(stat.readAll());
        // The last ')' ends the name even when the name itself holds spaces or brackets. Two
        // characters later come the state and then the parent pid, so after[1] is the parent pid.
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList after = line.mid(close + 2).split(QLatin1Char(' '));
        // "kestrova_pdf_re" is the 15-character cut of the reader's name. A process waiting to be
        // reaped still has its stat file, so it is found too.
        if (line.contains(QStringLiteral("(kestrova_pdf_re")) && after.size() > 1 &&
            after[1] == me) {
            found.push_back(pid.toInt());
        }
    }
    return found;
}

// Selects the type, presses Browse with the chooser paths the caller set up, and returns what the
// preview shows. The cancel tests rely on timers firing during this click.
QString pick_in_dialog(ImportDocumentDialog& dialog, const QString& type) {
    dialog.type_combo()->setCurrentIndex(static_cast<int>(TYPES.indexOf(type)));
    QTest::mouseClick(dialog.browse_btn(), Qt::LeftButton);
    return dialog.preview_text()->toPlainText();
}

}  // namespace

class HostileImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_file_of_a_batch_is_checked_data();
    void every_file_of_a_batch_is_checked();
    void first_file_preview_names_the_problem_data();
    void first_file_preview_names_the_problem();
    void cancel_stops_a_long_check();
    void cancel_ends_the_reader_process();
    void heavy_stored_pdf_is_drawn_on_a_worker();
    void heavy_first_page_is_imported_with_its_reason();

private:
    // One temporary directory serves the whole test object, and every row writes its files into
    // it.
    QTemporaryDir dir_;
};

// Each row gives the document type, the files of one batch with their bytes, the titles expected
// to be stored and the start of each refusal line.
void HostileImportTest::every_file_of_a_batch_is_checked_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QStringList>("imported");  // titles
    QTest::addColumn<QStringList>("refused");   // "file — reason" lines, by their start

    // One valid question object, the only file of its row meant to be imported.
    const QByteArray question = R"([{"question": "Q?", "options": ["a"], "correct": [0]}])";
    // 11 MB, above the 10 MB bound on text files.
    const QByteArray oversize = QByteArray(11 * MB, 'a');
    // cells.txt and genes.md are stored under titles taken from their names. latin.txt holds a
    // lone byte 0xe9, which is not valid UTF-8.
    QTest::newRow("texts") << "study_text"
                           << QStringList{"cells.txt", "latin.txt", "huge.txt", "genes.md"}
                           << QList<QByteArray>{"Cells divide.", "caf\xe9", oversize, "DNA."}
                           << QStringList{"Cells", "Genes"}
                           << QStringList{"latin.txt — 'utf-8' codec can't decode byte 0xe9",
                                          "huge.txt — The file is 11.0 MB; text files larger "
                                          "than 10.0 MB are not imported"};
    // broken.json is cut short and keys.json has 100000 keys in one object. deep.json nests 1000
    // levels against a 256-level bound, and list.json is an array of numbers.
    QTest::newRow("question files")
        << "mcq" << QStringList{"quiz.json", "broken.json", "keys.json", "deep.json", "list.json"}
        << QList<QByteArray>{question, "[{\"question\":", many_keys_json(100000),
                             QByteArray(1000, '[') + QByteArray(1000, ']'), "[1, 2]"}
        << QStringList{"Quiz"}
        << QStringList{"broken.json — Invalid JSON: ",
                       "keys.json — The file has an object with more than 1000 keys",
                       "deep.json — The file is nested too deeply (more than 256 levels)",
                       "list.json — question 1 is not a question object"};
    // notes.pdf is matched by its name only, since the reader's message is not fixed here; the
    // other files name their reason.
    QTest::newRow("PDFs")
        << "pdf" << QStringList{"slides.pdf", "empty.pdf", "notes.pdf", "locked.pdf", "blank.pdf"}
        << QList<QByteArray>{write_pdf({"Slide"}), QByteArray(), "plain notes, not a PDF",
                             encrypted_pdf(write_pdf({"Secret"}), "pw"), zero_page_pdf()}
        << QStringList{"Slides"}
        << QStringList{"empty.pdf — The file is empty", "notes.pdf — ",
                       "locked.pdf — locked.pdf is protected by a password; "
                       "remove the protection and import it again",
                       "blank.pdf — The PDF has no pages"};
}

void HostileImportTest::every_file_of_a_batch_is_checked() {
    QFETCH(QString, type);
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, imported);
    QFETCH(QStringList, refused);

    LibraryStore store;
    store.db.create_subject("Biology", "#3498DB");
    QStringList paths;
    // Writes each name with its bytes in order, so names and contents must have equal length.
    for (qsizetype i = 0; i < names.size(); ++i) paths << write_file(dir_, names[i], contents[i]);
    LibraryView view(&store.db);
    // Opens the Biology card, the only subject, so the upload goes to it.
    QTest::mouseClick(view.subject_cards().front(), Qt::LeftButton, {}, QPoint(100, 90));

    ScopedFileChooser chooser(paths);
    ScopedMessageBoxes boxes;
    QString listed_in_dialog;
    // Set up before the upload click that opens the dialog. It reads the refusal list before
    // pressing Import.
    when_dialog_opens<ImportDocumentDialog>([&](ImportDocumentDialog& dialog) {
        pick_in_dialog(dialog, type);
        listed_in_dialog = dialog.refused_label()->text();
        QTest::mouseClick(dialog.import_btn(), Qt::LeftButton);
    });
    QTest::mouseClick(view.upload_btn(), Qt::LeftButton);
    // The import ends after the click returns, so the test waits for it before reading the store.
    QVERIFY(wait_for_import(view));

    QStringList stored;
    for (const Card& card : store.db.list_cards(std::string("Biology"))) {
        stored << QString::fromStdString(card.title);
    }
    QCOMPARE(stored, imported);
    QCOMPARE(view.document_items().size(), std::size_t(imported.size()));

    // The whole batch is reported in one message box.
    QCOMPARE(boxes.requests.size(), std::size_t(1));
    const QString summary = boxes.requests.front().text;
    // For example, the texts row expects "Imported 2 of 4 files."
    QVERIFY2(summary.startsWith(
                 QStringLiteral("Imported %1 of %2 files.").arg(imported.size()).arg(names.size())),
             qPrintable(summary));
    for (const QString& line : refused) {
        // Each refusal must start a line of the summary and must also appear in the dialog's list.
        QVERIFY2(summary.contains("\n" + line), qPrintable(summary));
        QVERIFY2(listed_in_dialog.contains(line), qPrintable(listed_in_dialog));
    }
}

// Each row gives one file's type and bytes and the preview expected after choosing it. " || "
// separates preview texts that are all accepted.
void HostileImportTest::first_file_preview_names_the_problem_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("preview");

    // The message names the file as the test wrote it, first.dat.
    QTest::newRow("password-protected PDF")
        << "pdf" << encrypted_pdf(write_pdf({"Secret"}), "pw")
        << "Error reading PDF: first.dat is protected by a password; remove the protection and "
           "import it again";
    // 80 MB of repeated "q Q " instructions, above the 64 MB unpack bound.
    QTest::newRow("page unpacking to 80 MB")
        << "pdf" << bomb_pdf("q Q ", 80 * MB)
        << "Error reading PDF: Page 1 is too large to read: its drawing instructions unpack to "
           "more than 64 MB";
    // 48 MB stays under the 64 MB unpack bound, so the bound on operations is what stops this
    // page.
    QTest::newRow("page of twelve million operations")
        << "pdf" << bomb_pdf("q Q ", 48 * MB)
        << "Error reading PDF: Page 1 is too complex to read: more than 10000000 drawing "
           "operations";
    // The message gives the image size; its pixel data exceeds the 192 MB bound.
    QTest::newRow("JBIG2 image of 60000 x 60000 pixels")
        << "pdf" << giant_image_pdf("JBIG2Decode", 60000, 60000)
        << "Error reading PDF: Page 1 is too large to read: one of its images unpacks to more "
           "than 192 MB (60000 x 60000 pixels)";
    // A page tree claiming 1000000000 pages, far above the 100000-page bound, so no page is read.
    QTest::newRow("page tree of a billion pages")
        << "pdf" << many_pages_pdf(9, 10)
        << "Error reading PDF: The PDF has 1000000000 pages; documents of more than 100000 "
           "pages are not read";
    // Forms drawn within forms: MuPDF counts only the page's own operations. The
    // page's time bound stops it, or on a busy machine the reader's wall clock first.
    QTest::newRow("a billion operations inside forms")
        << "pdf" << fan_out_pdf(100000, 10000)
        << "Error reading PDF: Page 1 takes more than 2 s to read and was stopped || "
           "Error reading PDF: The PDF takes more than 5 s to read and was stopped";
    // Unlike the batch rows, these two rows check the full message including its advice.
    QTest::newRow("object of 100,000 keys")
        << "mcq" << many_keys_json(100000)
        << "Error reading file: The file has an object with more than 1000 keys; a question "
           "file holds questions of a few keys each";
    QTest::newRow("text of 11 MB") << "study_text" << QByteArray(11 * MB, 'w')
                                   << "Error reading file: The file is 11.0 MB; text files larger "
                                      "than 10.0 MB are not imported (split it into smaller parts)";
}

void HostileImportTest::first_file_preview_names_the_problem() {
    QFETCH(QString, type);
    QFETCH(QByteArray, content);
    QFETCH(QString, preview);
    // A single file, so the preview shown is that of the first file.
    ScopedFileChooser chooser({write_file(dir_, "first.dat", content)});
    ImportDocumentDialog dialog("Biology");
    // "A || B": either reason is right.
    const QString shown = pick_in_dialog(dialog, type);
    QVERIFY2(preview.split(QStringLiteral(" || ")).contains(shown), qPrintable(shown));
    // A refused first file leaves Import disabled and nothing in the dialog's data.
    QVERIFY(!dialog.import_btn()->isEnabled());
    QVERIFY(dialog.get_data().files.empty());
}

void HostileImportTest::cancel_stops_a_long_check() {
    // A billion operations: under the page limits only Cancel ends it early.
    ScopedFileChooser chooser({write_file(dir_, "endless.pdf", fan_out_pdf(100000, 10000))});
    ImportDocumentDialog dialog("Biology");
    bool checking_seen = false;
    // Runs only if the interface keeps handling events while the file is read.
    QTimer::singleShot(0, &dialog, [&] {
        // Browse stays disabled while the check runs, so a disabled button shows the check was
        // under way when the timer fired.
        checking_seen = !dialog.browse_btn()->isEnabled();
        QTest::mouseClick(dialog.cancel_btn(), Qt::LeftButton);
    });
    pick_in_dialog(dialog, "pdf");
    QVERIFY(checking_seen);
    // Cancel rejects the dialog, reports the stop and leaves Import disabled.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.info_label()->text(), QStringLiteral("Reading stopped"));
    QVERIFY(!dialog.import_btn()->isEnabled());
}

void HostileImportTest::cancel_ends_the_reader_process() {
    // Minutes of drawing operations inside a form: the reader is still at it when
    // Cancel comes.
    ScopedFileChooser chooser({write_file(dir_, "slow.pdf", fan_out_pdf(100000, 10000))});
    ImportDocumentDialog dialog("Biology");
    bool reader_seen = false;
    // Polls every 10 ms until a reader process of this program shows up, then stops polling and
    // presses Cancel once.
    QTimer watch;
    connect(&watch, &QTimer::timeout, &dialog, [&] {
        if (reader_children().empty()) return;
        reader_seen = true;
        watch.stop();
        QTest::mouseClick(dialog.cancel_btn(), Qt::LeftButton);
    });
    watch.start(10);
    // Returns only when reading ends, so reader_seen shows that Cancel came while a reader was
    // running.
    pick_in_dialog(dialog, "pdf");
    QVERIFY(reader_seen);
    QCOMPARE(dialog.info_label()->text(), QStringLiteral("Reading stopped"));
    // Ended and reaped: no process of it is left, not even one waiting to be reaped.
    QTRY_VERIFY_WITH_TIMEOUT(reader_children().empty(), 1000);
}

void HostileImportTest::heavy_stored_pdf_is_drawn_on_a_worker() {
    LibraryStore store;
    store.db.create_subject("Biology", "#3498DB");
    store.db.create_topic("Biology", "Documents");
    // An 80 MB drawing bomb stored as a PDF card, so the library's preview has to read it rather
    // than the import.
    store.db.create_card("Biology", "Documents", "Bomb",
                         pdf_card_content(bomb_pdf("q Q ", 80 * MB)), "pdf");
    LibraryView view(&store.db);
    QTest::mouseClick(view.subject_cards().front(), Qt::LeftButton, {}, QPoint(100, 90));

    QLabel* label = view.preview()->content_label();
    // The placeholder is shown straight after the click, so drawing happens off the interface
    // thread. QTRY then waits for the worker's result.
    QVERIFY2(label->text().contains("[Rendering preview...]"), qPrintable(label->text()));
    QTRY_VERIFY2(label->text().contains("[PDF Preview Unavailable]"), qPrintable(label->text()));
    // The reader's reason is shown with the unavailable notice.
    QVERIFY(label->text().contains("Page 1 is too large to read"));
}

// A PDF of a batch whose first page is too heavy to draw opens, so it is imported;
// the check tried to draw that page once, and the library's preview shows why it
// could not without trying again.
void HostileImportTest::heavy_first_page_is_imported_with_its_reason() {
    LibraryStore store;
    store.db.create_subject("Biology", "#3498DB");
    const QStringList paths{write_file(dir_, "slides.pdf", write_pdf({"Slide"})),
                            write_file(dir_, "bomb.pdf", bomb_pdf("q Q ", 80 * MB))};
    LibraryView view(&store.db);
    QTest::mouseClick(view.subject_cards().front(), Qt::LeftButton, {}, QPoint(100, 90));

    // Counts the pdf::Document objects built from here on.
    const std::size_t before = pdf::Document::constructed_count();
    ScopedFileChooser chooser(paths);
    ScopedMessageBoxes boxes;
    when_dialog_opens<ImportDocumentDialog>([](ImportDocumentDialog& dialog) {
        pick_in_dialog(dialog, "pdf");
        QTest::mouseClick(dialog.import_btn(), Qt::LeftButton);
    });
    QTest::mouseClick(view.upload_btn(), Qt::LeftButton);
    QVERIFY(wait_for_import(view));
    // No message box appears, because neither file is refused.
    QVERIFY(boxes.requests.empty());
    QCOMPARE(view.document_items().size(), std::size_t(2));

    // Clicks the second item, the bomb.
    QTest::mouseClick(view.document_items()[1], Qt::LeftButton, {}, QPoint(5, 5));
    const QString shown = view.preview()->content_label()->text();
    QVERIFY2(shown.contains("[PDF Preview Unavailable]") &&
                 shown.contains("Page 1 is too large to read"),
             qPrintable(shown));
    // One document per file across check, import and preview.
    QCOMPARE(pdf::Document::constructed_count() - before, std::size_t(2));
}

KESTROVA_TEST(HostileImportTest);

#include "test_hostile_import.moc"
