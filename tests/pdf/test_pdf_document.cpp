/*
 * Tests the PDF Document wrapper against files built by write_pdf and zero_page_pdf: page count,
 * page size in points, per-page and whole text, and rendering to RGB888 images at a scale.
 * Failures arrive as kestrova::Error, thrown for unreadable bytes, pages outside the document and
 * invalid scales, some at construction and some only when a page is read. Two tests go past single
 * calls: one checks that a Document keeps working after the caller overwrites and frees its byte
 * array, and one checks that separate Documents can render at the same time on several threads and
 * match a single-threaded rendering.
 */
#include <QGuiApplication>
#include <QTest>
#include <thread>

#include "core/error.h"
#include "pdf/document.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using kestrova::Error;
using kestrova::pdf::Document;
using kestrova::test::write_pdf;

class PdfDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void counts_pages_data();
    void counts_pages();
    void reports_page_size_in_points();
    void extracts_text_per_page();
    void renders_page_at_scale_data();
    void renders_page_at_scale();
    void rejects_unreadable_bytes_data();
    void rejects_unreadable_bytes();
    void rejects_pages_outside_the_document();
    void rejects_invalid_scale();
    void opens_document_without_pages();
    void opens_from_std_string();
    void reads_on_after_the_callers_bytes_change();
    void renders_different_documents_on_different_threads();
};

void PdfDocumentTest::counts_pages_data() {
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << 1;
    QTest::newRow("three pages") << 3;
    QTest::newRow("twenty pages") << 20;
}

void PdfDocumentTest::counts_pages() {
    QFETCH(int, pages);
    // QStringList(pages, QString()) gives that many blank pages, so only the page count differs
    // between rows.
    const Document document(write_pdf(QStringList(pages, QString())));
    QCOMPARE(document.page_count(), pages);
}

void PdfDocumentTest::reports_page_size_in_points() {
    const QPageSize a4(QPageSize::A4);
    const Document document(write_pdf({QString()}, a4));
    const QSizeF expected = a4.size(QPageSize::Point);
    const QSizeF size = document.page_size(0);
    // QPageSize reports A4 in whole points while the PDF may store fractional ones, hence the
    // one-point tolerance.
    QVERIFY2(qAbs(size.width() - expected.width()) < 1.0,
             qPrintable(QString::number(size.width())));
    QVERIFY2(qAbs(size.height() - expected.height()) < 1.0,
             qPrintable(QString::number(size.height())));
}

void PdfDocumentTest::extracts_text_per_page() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QSKIP("QPdfWriter draws text only inside a QGuiApplication");
    }
    const Document document(write_pdf({"Mitochondria power the cell", "Ribosomes build proteins"}));
    const std::string first = document.page_text(0);
    const std::string second = document.page_text(1);
    QVERIFY2(first.find("Mitochondria power the cell") != std::string::npos, first.c_str());
    QVERIFY2(second.find("Ribosomes build proteins") != std::string::npos, second.c_str());
    QVERIFY(first.find("Ribosomes") == std::string::npos);
    // The whole-document text is the page texts joined with nothing between them, in page order.
    QCOMPARE(document.text(), first + second);
}

void PdfDocumentTest::renders_page_at_scale_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("half") << 0.5;
    QTest::newRow("natural") << 1.0;
    QTest::newRow("reading zoom") << 1.2;
    QTest::newRow("thumbnail limit") << 1.5;
}

void PdfDocumentTest::renders_page_at_scale() {
    QFETCH(double, scale);
    // Two pages, so rendering index 1 checks that the second page is drawn rather than the first.
    const Document document(write_pdf({QString(), QString()}));
    const QSizeF points = document.page_size(1);
    const QImage image = document.render_page(1, scale);
    QCOMPARE(image.format(), QImage::Format_RGB888);
    // The pixel size is the size in points times the scale, allowed one pixel either way for
    // rounding.
    QVERIFY2(qAbs(image.width() - points.width() * scale) <= 1.0,
             qPrintable(QString::number(image.width())));
    QVERIFY2(qAbs(image.height() - points.height() * scale) <= 1.0,
             qPrintable(QString::number(image.height())));
    // The fixture paints the top-left quarter black on a white page; a wrong row
    // stride or channel order would smear or tint these.
    QCOMPARE(image.pixelColor(image.width() / 4, image.height() / 4), QColor(Qt::black));
    QCOMPARE(image.pixelColor(image.width() * 3 / 4, image.height() / 4), QColor(Qt::white));
    QCOMPARE(image.pixelColor(image.width() / 4, image.height() * 3 / 4), QColor(Qt::white));
}

void PdfDocumentTest::rejects_unreadable_bytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("These are my biology notes, not a PDF.");
    QTest::newRow("header only") << QByteArray("%PDF-1.4\n");
    QTest::newRow("binary noise") << QByteArray(4096, '\xA7');
}

void PdfDocumentTest::rejects_unreadable_bytes() {
    QFETCH(QByteArray, bytes);
    try {
        // Either the constructor or a later call may throw; any path that ends in Error passes,
        // and only reaching QFAIL fails.
        const Document document(bytes);
        // MuPDF repairs what it can; what it cannot repair must still fail clearly.
        document.page_count();
        document.render_page(0, 1.0);
        QFAIL("unreadable bytes were accepted");
    } catch (const Error& error) {
        // Besides the type, the error must carry a message a user could be shown.
        QVERIFY2(std::string(error.what()).size() > 0, "the error has no text");
    }
}

void PdfDocumentTest::rejects_pages_outside_the_document() {
    const Document document(write_pdf({QString(), QString()}));
    // With two pages, index 2 is one past the last, -1 is below the first and 5 is far out; each
    // call must check its index.
    QVERIFY_THROWS_EXCEPTION(Error, document.page_text(2));
    QVERIFY_THROWS_EXCEPTION(Error, document.render_page(-1, 1.0));
    QVERIFY_THROWS_EXCEPTION(Error, document.page_size(5));
    try {
        document.render_page(2, 1.0);
    } catch (const Error& error) {
        // The message counts pages from 1, so index 2 is reported as page 3.
        QCOMPARE(std::string(error.what()), "Page 3 does not exist (the document has 2 pages)");
    }
}

void PdfDocumentTest::rejects_invalid_scale() {
    const Document document(write_pdf({QString()}));
    QVERIFY_THROWS_EXCEPTION(Error, document.render_page(0, 0.0));
    QVERIFY_THROWS_EXCEPTION(Error, document.render_page(0, -1.0));
    // NaN is rejected along with zero and negative scales.
    QVERIFY_THROWS_EXCEPTION(Error, document.render_page(0, std::nan("")));
}

void PdfDocumentTest::opens_document_without_pages() {
    // A document with no pages opens; its count is 0, its text is empty and any page index is
    // outside it.
    const Document document(kestrova::test::zero_page_pdf());
    QCOMPARE(document.page_count(), 0);
    QCOMPARE(document.text(), std::string());
    QVERIFY_THROWS_EXCEPTION(Error, document.render_page(0, 1.0));
}

void PdfDocumentTest::opens_from_std_string() {
    const QByteArray bytes = write_pdf({QString(), QString(), QString()});
    Document document(bytes.toStdString());
    // The moved-to Document must keep the open document and answer for all three pages.
    Document moved(std::move(document));
    QCOMPARE(moved.page_count(), 3);
}

void PdfDocumentTest::reads_on_after_the_callers_bytes_change() {
    // The document shares the caller's bytes instead of copying them; whatever the
    // caller does to its own array afterwards must not reach the document.
    QByteArray bytes = write_pdf({QStringLiteral("Krebs cycle"), QStringLiteral("Glycolysis")});
    const Document document(bytes);
    // Overwriting the caller's bytes must not change what the document reads.
    bytes.fill('x');
    QVERIFY(QString::fromStdString(document.page_text(1)).contains(QStringLiteral("Glycolysis")));
    bytes.clear();
    // Clearing and squeezing releases the caller's buffer, so the document must be holding its own
    // reference to the data.
    bytes.squeeze();
    QVERIFY(QString::fromStdString(document.page_text(0)).contains(QStringLiteral("Krebs cycle")));
    QCOMPARE(document.render_page(0, 0.5).isNull(), false);
}

void PdfDocumentTest::renders_different_documents_on_different_threads() {
    // A6 and A4 pages render to different sizes, so a thread that drew the wrong document would
    // fail the comparison.
    const QByteArray small = write_pdf(QStringList(4, QString()), QPageSize(QPageSize::A6));
    const QByteArray large = write_pdf(QStringList(4, QString()), QPageSize(QPageSize::A4));
    // Expected images are made on this thread before any worker starts, from Documents of their
    // own.
    const QImage expected_small = Document(small).render_page(3, 1.0);
    const QImage expected_large = Document(large).render_page(3, 1.0);

    // Sized up front so that each thread writes only its own slot and the list never grows while
    // threads run.
    QList<QImage> results(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            // Even threads open the small file and odd threads the large one; each thread has its
            // own Document, none is shared.
            const Document document(i % 2 ? large : small);
            for (int page = 0; page < document.page_count(); ++page) {
                // Each page overwrites the slot, so after the loop it holds the last page, index
                // 3, matching the expected images.
                results[i] = document.render_page(page, 1.0);
            }
        });
    }
    // Results are read only after every thread has been joined.
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 8; ++i) QCOMPARE(results[i], i % 2 ? expected_large : expected_small);
}

KESTROVA_TEST(PdfDocumentTest);
#include "test_pdf_document.moc"
