// The first pages read in the reader process: the same answers and the same kinds
// of error as in this process, and a reading that runs away is ended by its bounds.
#include <QTest>
#include <atomic>
#include <functional>

#include "pdf/document.h"
#include "pdf/reader_process.h"
#include "support/hostile_files.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::pdf;
using namespace kestrova::test;

namespace {

// "kind: text" of what reading the first two pages threw, or the pages joined.
QString outcome_of(const std::function<FirstPages()>& read) {
    // The reader's result or any of the four exception kinds becomes one string, so the reader
    // process and this process can be compared with a single QCOMPARE. The specific kinds are
    // caught before Error, so each keeps its own label even if it is also an Error. Any other
    // exception leaves outcome_of and fails the test.
    try {
        const FirstPages pages = read();
        QStringList texts;
        // Each page text is trimmed, so only the words are compared. An empty page adds an empty
        // entry. For {"First", "", "Third"} read with 2 pages this gives "3 pages: First|":
        // page_count counts every page, but texts holds only the first two.
        for (const std::string& text : pages.texts) texts << QString::fromStdString(text).trimmed();
        return QStringLiteral("%1 pages: %2").arg(pages.page_count).arg(texts.join(u'|'));
    } catch (const PasswordRequired& e) {
        return QStringLiteral("password: ") + QString::fromUtf8(e.what());
    } catch (const PageTooLarge& e) {
        return QStringLiteral("too large: ") + QString::fromUtf8(e.what());
    } catch (const Stopped& e) {
        return QStringLiteral("stopped: ") + QString::fromUtf8(e.what());
    } catch (const Error& e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace

class PdfReaderProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_as_this_process_does_data();
    void answers_as_this_process_does();
    void runaway_reading_is_ended();
};

void PdfReaderProcessTest::answers_as_this_process_does_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("three pages") << write_pdf({"First", "", "Third"})
                                 << QStringLiteral("3 pages: First|");
    QTest::newRow("text beyond ASCII")
        << write_pdf({"Zürich – café"}) << QStringLiteral("1 pages: Zürich – café");
    QTest::newRow("no pages") << zero_page_pdf() << QStringLiteral("0 pages: ");
    // An empty expected outcome means the row only checks that both ways of reading agree. It does
    // not fix the text they report.
    QTest::newRow("not a PDF") << QByteArray("plain notes") << QString();
    QTest::newRow("password") << encrypted_pdf(write_pdf({"Secret"}), "pw")
                              << QStringLiteral("password: The PDF is protected by a password");
    QTest::newRow("giant JBIG2 image")
        << giant_image_pdf("JBIG2Decode", 60000, 60000)
        << QStringLiteral(
               "too large: Page 1 is too large to read: one of its images unpacks to more than "
               "192 MB (60000 x 60000 pixels)");
    QTest::newRow("a billion pages")
        << many_pages_pdf(9, 10)
        << QStringLiteral(
               "error: The PDF has 1000000000 pages; documents of more than 100000 pages are "
               "not read");
}

void PdfReaderProcessTest::answers_as_this_process_does() {
    QFETCH(QByteArray, pdf);
    QFETCH(QString, outcome);
    // The stop flag stays false for the whole read, so only the reader's own bounds can end it.
    const std::atomic<bool> never = false;
    // The same PDF is read in the reader process and in this process, both limited to the first 2
    // pages. Their outcome strings, including the kind of error, must match exactly.
    const QString apart = outcome_of([&] { return read_first_pages_apart(pdf, 2, never); });
    QCOMPARE(apart, outcome_of([&] { return read_first_pages(pdf, 2); }));
    // When the row names an outcome, the agreed answer must also be that exact text.
    if (!outcome.isEmpty()) QCOMPARE(apart, outcome);
}

void PdfReaderProcessTest::runaway_reading_is_ended() {
    // A billion drawing operations inside forms: minutes of reading.
    const QByteArray pdf = fan_out_pdf(100000, 10000);
    // This flag is never set, so the 300 ms time bound is the only thing that can end the first
    // read. Running out of time is reported under the "too large" label, and 300 ms appears in the
    // message as "0.3 s".
    const std::atomic<bool> never = false;
    QCOMPARE(outcome_of([&] {
                 return read_first_pages_apart(pdf, 1, never,
                                               {.time = std::chrono::milliseconds(300)});
             }),
             QStringLiteral("too large: The PDF takes more than 0.3 s to read and was stopped"));
    // The flag is already true before the call, so the read is reported as Stopped rather than
    // running into its time bound.
    std::atomic<bool> stop = true;
    QCOMPARE(outcome_of([&] { return read_first_pages_apart(pdf, 1, stop); }),
             QStringLiteral("stopped: Reading the PDF was stopped"));
}

// Registers the class with the shared test runner.
KESTROVA_TEST(PdfReaderProcessTest);

#include "test_pdf_reader_process.moc"
