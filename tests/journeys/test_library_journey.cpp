// A new library: a subject made with its dialog, then a study text, a PDF and a
// question file imported through the import dialog and the program's own file
// chooser with typed paths. A broken question file is listed with its reason and
// cannot be imported; each imported document previews what it holds; the store
// holds exactly the three documents afterwards.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "journeys/journey_program.h"
#include "journeys/journey_store.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using namespace kestrova::test;

namespace {

const char* const LIBRARY_NOTES =
    "Mitochondria make the energy of the cell.\nRibosomes build proteins from amino acids.\n";
const char* const LIBRARY_QUESTIONS = R"([
  {"question": "Which organelle makes energy?", "options": ["Ribosome", "Mitochondrion"],
   "correct": [1]},
  {"question": "What do ribosomes build?", "options": ["Proteins", "Lipids"], "correct": [0]}
])";

bool write_library_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class LibraryJourney : public QObject {
    Q_OBJECT

private:
    // Opens the import dialog of the selected subject, picks the type and the files
    // through the file chooser, and waits for the dialog's check to finish.
    static void pick_files(JourneyProgram& program, const std::string& type,
                           const QStringList& paths) {
        QVERIFY2(program.find(labelled("Document type").in_box()), "no import dialog");
        QVERIFY2(program.choose(labelled("Document type").in_box(), type),
                 "the document type could not be chosen");
        QVERIFY(program.click(showing("Browse...").in_box()));
        QVERIFY2(program.choose_files(paths), "the file chooser did not take the typed paths");
        QVERIFY2(program.wait_until(
                     [&] {
                         const auto import = program.find_all(showing("Import").in_box());
                         return !import.empty() && import.front().enabled;
                     },
                     15000),
                 "Import stayed disabled after the files were chosen");
    }

    // Clicks the document row showing `title`, scrolled into sight first.
    static void open_document(JourneyProgram& program, const std::string& title) {
        QVERIFY2(program.scroll_into_view(showing(title), labelled("Documents")),
                 qPrintable(QStringLiteral("the row of %1 cannot be brought into sight")
                                .arg(QString::fromStdString(title))));
        QVERIFY(program.click(showing(title)));
    }

    // Clicks the document row showing `title` and waits for the preview to show `part`.
    static void preview_shows(JourneyProgram& program, const std::string& title,
                              const std::string& part) {
        open_document(program, title);
        if (QTest::currentTestFailed()) return;
        const auto preview = program.find(named("docPreview"));
        QVERIFY(preview);
        QVERIFY2(
            program.wait_until(
                [&] { return !program.find_within(*preview, showing_part(part)).empty(); }, 10000),
            qPrintable(QStringLiteral("the preview of %1 does not show %2")
                           .arg(QString::fromStdString(title), QString::fromStdString(part))));
    }

private Q_SLOTS:
    void imports_and_previews_documents() {
        JourneyProgram program(QStringLiteral("library"));
        RecordsOnFailure records(program);
        program.environment().insert(QStringLiteral("KESTROVA_NO_SIGN_IN_CHECK"),
                                     QStringLiteral("1"));
        const QString folder = program.home() + QStringLiteral("/Documents");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray pdf = write_pdf({QStringLiteral("Cells divide by mitosis")});
        QVERIFY(write_library_file(folder + QStringLiteral("/cell_notes.txt"), LIBRARY_NOTES));
        QVERIFY(write_library_file(folder + QStringLiteral("/cell-atlas.pdf"), pdf));
        QVERIFY(write_library_file(folder + QStringLiteral("/cell_quiz.json"), LIBRARY_QUESTIONS));
        QVERIFY(write_library_file(folder + QStringLiteral("/broken.json"), "[{\"question\": "));

        QVERIFY(program.start());
        QVERIFY(program.click(named("navButton").with_text("Library")));

        // A subject, made with its dialog.
        QVERIFY(program.click(showing("+ New Subject")));
        QVERIFY(program.click(labelled("Subject name").in_box()));
        program.type(QStringLiteral("Biology"));
        QVERIFY(program.click(showing("Create Subject").in_box()));
        QVERIFY2(program.find(showing("Biology").of_class("QLabel")), "no card for the subject");

        // The study text, from the subject card's own upload button.
        QVERIFY(program.click(showing("+ UPLOAD")));
        pick_files(program, "Study Text (Markdown/Text)",
                   {folder + QStringLiteral("/cell_notes.txt")});
        if (QTest::currentTestFailed()) return;
        QVERIFY(program.find(showing("Text file: 13 words").in_box()));
        QVERIFY(program.find(labelled("Document title").with_text("Cell Notes").in_box()));
        QVERIFY(program.find(labelled("File preview").in_box()));
        QCOMPARE(program.find(labelled("File preview").in_box())->text, std::string(LIBRARY_NOTES));
        QVERIFY(program.click(showing("Import").in_box()));
        QVERIFY(program.wait_until_gone(labelled("Document type")));
        preview_shows(program, "Cell Notes", "Ribosomes build proteins");
        if (QTest::currentTestFailed()) return;

        // The PDF, from the sidebar's upload button.
        QVERIFY(program.click(showing("+ Upload Document")));
        pick_files(program, "PDF Document", {folder + QStringLiteral("/cell-atlas.pdf")});
        if (QTest::currentTestFailed()) return;
        QVERIFY(program.find(showing_part("Cells divide by mitosis").in_box()));
        QVERIFY(program.find(showing("Previewing: cell-atlas.pdf (1 pages)").in_box()));
        QVERIFY(program.click(showing("Import").in_box()));
        QVERIFY(program.wait_until_gone(labelled("Document type")));
        open_document(program, "Cell Atlas");
        if (QTest::currentTestFailed()) return;
        // The first page drawn small: the black box over its top-left quarter.
        const auto preview = program.find(named("docPreview"));
        QVERIFY(preview);
        std::optional<SeenWidget> page;
        QVERIFY2(program.wait_until(
                     [&] {
                         // The drawn page may be taller than the preview, which then scrolls.
                         for (const SeenWidget& label :
                              program.find_all(WidgetQuery().of_class("QLabel"))) {
                             if (label.text.empty() && label.rect.height() > 100 &&
                                 preview->rect.contains(label.centre())) {
                                 page = label;
                             }
                         }
                         return page.has_value();
                     },
                     10000),
                 "the PDF's page was not drawn in the preview");
        QTest::qWait(300);
        // The page is drawn about 127 × 180 pixels large, centred in its label.
        const QPoint top_left_quarter = page->centre() - QPoint(30, 45);
        QCOMPARE(program.pixel(top_left_quarter), QStringLiteral("#000000"));

        // A broken question file: listed with its reason, and nothing to import.
        QVERIFY(program.click(showing("+ Upload Document")));
        QVERIFY(
            program.choose(labelled("Document type").in_box(), "Multiple Choice Questions (JSON)"));
        QVERIFY(program.click(showing("Browse...").in_box()));
        QVERIFY(program.choose_files({folder + QStringLiteral("/broken.json")}));
        const auto refused = program.find(labelled("Refused files").in_box());
        QVERIFY2(refused, "the broken file is not listed");
        QVERIFY2(
            QString::fromStdString(refused->text)
                .contains(QRegularExpression(QStringLiteral("broken\\.json — Invalid JSON: "))),
            refused->text.c_str());
        QVERIFY(program.find(showing("Error: Invalid JSON format").in_box()));
        QVERIFY(!program.find(showing("Import").in_box())->enabled);
        // Every line of the box stays readable: nothing is drawn over the preview.
        const auto file_preview = program.find(labelled("File preview").in_box());
        QVERIFY(file_preview);
        QVERIFY2(!refused->rect.intersects(file_preview->rect),
                 "the refused files are drawn over the preview");
        QVERIFY(program.click(showing("Cancel").in_box()));
        QVERIFY(program.wait_until_gone(labelled("Document type")));

        // The question file.
        QVERIFY(program.click(showing("+ Upload Document")));
        pick_files(program, "Multiple Choice Questions (JSON)",
                   {folder + QStringLiteral("/cell_quiz.json")});
        if (QTest::currentTestFailed()) return;
        QVERIFY(program.find(showing("Multiple Choice Question file: 2 questions").in_box()));
        QVERIFY(program.click(showing("Import").in_box()));
        QVERIFY(program.wait_until_gone(labelled("Document type")));
        preview_shows(program, "Cell Quiz", "Questions: 2");
        if (QTest::currentTestFailed()) return;
        preview_shows(program, "Cell Quiz", "1. Which organelle makes energy?");
        if (QTest::currentTestFailed()) return;
        preview_shows(program, "Cell Notes", "Mitochondria make the energy");
        if (QTest::currentTestFailed()) return;
        QVERIFY2(program.find(showing_part("TEXTS_FOUND: 1\nQUESTIONS: 1")),
                 "the subject card does not count the documents");

        // What the store kept.
        const auto cards = read_store(program.database_file(),
                                      "SELECT s.name, t.name, c.title, c.card_type, c.content "
                                      "FROM cards c JOIN topics t ON t.id = c.topic_id "
                                      "JOIN subjects s ON s.id = t.subject_id ORDER BY c.id");
        QCOMPARE(cards.size(), std::size_t{3});
        const std::vector<std::vector<std::string>> expected = {
            {"Biology", "Documents", "Cell Notes", "study_text", LIBRARY_NOTES},
            {"Biology", "Documents", "Cell Atlas", "pdf", pdf.toBase64().toStdString()},
            {"Biology", "Documents", "Cell Quiz", "mcq", LIBRARY_QUESTIONS},
        };
        for (std::size_t i = 0; i < expected.size(); ++i) QCOMPARE(cards[i], expected[i]);
        QVERIFY(!program.output().contains(QStringLiteral("Error")));
    }
};

KESTROVA_TEST(LibraryJourney);
#include "test_library_journey.moc"
