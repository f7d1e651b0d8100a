// The PDF page column: headings of the page range, page images at zoom x 1.2, the
// zoom bounds, a page drawn no larger than the reader's pixel bound, the error label
// and cleanup, on PDFs written by QPdfWriter.
#include <QLabel>
#include <QTest>
#include <optional>

#include "gui/pdf_viewer/pdf_page_widget.h"
#include "pdf/document.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using kestrova::PDFPageWidget;
using kestrova::test::write_pdf;

namespace {

// Collects the text of each child label whose text begins with the page-heading prefix, in the
// order findChildren returns them; the tests compare this list against expected_headings, so that
// order has to match page order.
QStringList page_headings(const PDFPageWidget& widget) {
    QStringList headings;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        // The prefix starts with an em dash and must match the widget's heading text exactly;
        // labels with other text, the error label included, are skipped.
        if (label->text().startsWith(QStringLiteral("— Page"))) headings << label->text();
    }
    return headings;
}

// Each label holding a non-null pixmap counts as one rendered page, so the list length is the
// number of pages drawn and each entry is that page's pixel size.
QList<QSize> page_image_sizes(const PDFPageWidget& widget) {
    QList<QSize> sizes;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) sizes << label->pixmap().size();
    }
    return sizes;
}

// Tests expect one entry after a failed load and none otherwise, so a duplicate error label would
// show up here as a count of two.
QStringList error_texts(const PDFPageWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("Error loading PDF: "))) texts << label->text();
    }
    return texts;
}

// Builds the headings for the 1-based pages first to last. With first greater than last the loop
// never runs and the list is empty; (3, 4, 5) gives "— Page 3 of 5 —" and "— Page 4 of 5 —".
QStringList expected_headings(int first, int last, int total) {
    QStringList headings;
    for (int n = first; n <= last; ++n) {
        headings << QStringLiteral("— Page %1 of %2 —").arg(n).arg(total);
    }
    return headings;
}

}  // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows that its case
// reads with QFETCH.
class PDFPageWidgetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shows_headings_of_the_page_range_data();
    void shows_headings_of_the_page_range();
    void renders_pages_at_zoom_times_1_2();
    void zoom_stays_within_bounds_data();
    void zoom_stays_within_bounds();
    void zooming_past_the_pixel_bound_keeps_the_document();
    void unreadable_bytes_show_the_error_label();
    void cleanup_removes_pages_and_stops_rendering();
    void loading_again_replaces_the_pages();
};

// start_page is 0-based, so 2 shows page 3 first. The rows read end_page as the page rendering
// runs up to, so 4 shows page 4 last. 9999 on three pages is cut to the page count, an empty
// optional means the page count, and an end before the start gives no headings.
void PDFPageWidgetTest::shows_headings_of_the_page_range_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("start_page");
    QTest::addColumn<std::optional<int>>("end_page");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("3 pages, all (9999)")
        << 3 << 0 << std::optional<int>(9999) << expected_headings(1, 3, 3);
    QTest::newRow("20 pages, end page 10")
        << 20 << 0 << std::optional<int>(10) << expected_headings(1, 10, 20);
    QTest::newRow("no end page: the page count")
        << 4 << 0 << std::optional<int>() << expected_headings(1, 4, 4);
    QTest::newRow("start page 2") << 5 << 2 << std::optional<int>(4) << expected_headings(3, 4, 5);
    QTest::newRow("end before start") << 5 << 3 << std::optional<int>(1) << QStringList();
}

// Each heading must come with exactly one page image, and total_pages must report the whole
// document even when only part of it is shown, as in the 20-page row that shows 10.
void PDFPageWidgetTest::shows_headings_of_the_page_range() {
    QFETCH(int, pages);
    QFETCH(int, start_page);
    QFETCH(std::optional<int>, end_page);
    QFETCH(QStringList, headings);

    PDFPageWidget widget;
    // QStringList(pages, "text") holds that many copies of one string, and write_pdf gets one page
    // per entry.
    QVERIFY(widget.load_pdf(write_pdf(QStringList(pages, QStringLiteral("text"))), start_page,
                            end_page));
    QCOMPARE(page_headings(widget), headings);
    QCOMPARE(page_image_sizes(widget).size(), headings.size());
    QCOMPARE(widget.total_pages(), pages);
}

void PDFPageWidgetTest::renders_pages_at_zoom_times_1_2() {
    // A5 is 420 x 595 points; at zoom 1.0 a page is 1.2 pixels per point.
    PDFPageWidget widget;
    QVERIFY(widget.load_pdf(write_pdf({QString(), QString()})));
    const QList<QSize> at_one = page_image_sizes(widget);
    QCOMPARE(at_one.size(), 2);
    // 420 points x 1.2 = 504 and 595 x 1.2 = 714; one pixel of slack allows for rounding of the
    // scaled size.
    QVERIFY2(qAbs(at_one[0].width() - 504) <= 1, qPrintable(QString::number(at_one[0].width())));
    QVERIFY2(qAbs(at_one[0].height() - 714) <= 1, qPrintable(QString::number(at_one[0].height())));

    // Zoom 2.0 makes the scale 2.4 pixels per point, so the width becomes 504 x 2 = 1008, and the
    // re-render must still keep both headings.
    widget.set_zoom(2.0);
    const QList<QSize> at_two = page_image_sizes(widget);
    QCOMPARE(at_two.size(), 2);
    QVERIFY2(qAbs(at_two[0].width() - 1008) <= 1, qPrintable(QString::number(at_two[0].width())));
    QCOMPARE(page_headings(widget), expected_headings(1, 2, 2));
}

// Presses start from 100% in steps of 25: in once gives 125, out once 75, in twice and out once
// 125. The cap is reached at the eighth press in (100 + 8 x 25 = 300), so the ninth changes
// nothing. The floor is reached at the second press out (100 - 2 x 25 = 50).
void PDFPageWidgetTest::zoom_stays_within_bounds_data() {
    QTest::addColumn<int>("zoom_ins");
    QTest::addColumn<int>("zoom_outs");
    QTest::addColumn<int>("percent");
    QTest::newRow("in nine times stops at 300%") << 9 << 0 << 300;
    QTest::newRow("out three times stops at 50%") << 0 << 3 << 50;
    QTest::newRow("in once") << 1 << 0 << 125;
    QTest::newRow("out once") << 0 << 1 << 75;
    QTest::newRow("in twice, out once") << 2 << 1 << 125;
}

// After the presses the single page is still rendered; set_zoom then shows that direct values are
// clamped the same way, 10.0 to 300% and 0.01 to 50%.
void PDFPageWidgetTest::zoom_stays_within_bounds() {
    QFETCH(int, zoom_ins);
    QFETCH(int, zoom_outs);
    QFETCH(int, percent);

    PDFPageWidget widget;
    QVERIFY(widget.load_pdf(write_pdf({QString()})));
    for (int i = 0; i < zoom_ins; ++i) widget.zoom_in();
    for (int i = 0; i < zoom_outs; ++i) widget.zoom_out();
    QCOMPARE(widget.get_zoom_percent(), percent);
    QCOMPARE(page_image_sizes(widget).size(), 1);

    widget.set_zoom(10.0);
    QCOMPARE(widget.get_zoom_percent(), 300);
    widget.set_zoom(0.01);
    QCOMPARE(widget.get_zoom_percent(), 50);
}

void PDFPageWidgetTest::zooming_past_the_pixel_bound_keeps_the_document() {
    // A0 is 2384 x 3370 points: 11.6 million pixels at 100% (1.2 pixels a point),
    // 104 million at 300%, past the reader's bound of 64 million.
    const double bound = double(kestrova::pdf::PageLimits{}.max_pixels);
    PDFPageWidget widget;
    QVERIFY(widget.load_pdf(write_pdf({QStringLiteral("poster")}, QPageSize(QPageSize::A0))));
    const QList<QSize> at_one = page_image_sizes(widget);
    QCOMPARE(at_one.size(), 1);

    // At 300% the A0 page would need about 104 million pixels, yet the widget must keep the
    // document, show no error label and still draw the one page.
    widget.set_zoom(3.0);
    QVERIFY(widget.has_document());
    QVERIFY(error_texts(widget).isEmpty());
    QCOMPARE(page_headings(widget), expected_headings(1, 1, 1));
    const QList<QSize> at_three = page_image_sizes(widget);
    QCOMPARE(at_three.size(), 1);
    // The product is taken in double so the width times height of a large page is not computed in
    // int.
    const double pixels = double(at_three[0].width()) * at_three[0].height();
    // As large as allowed: within the bound, and not some smaller fallback.
    QVERIFY2(pixels <= bound && pixels > 0.99 * bound, qPrintable(QString::number(pixels)));
    // 64 million over 11.6 million is about 5.5, whose square root is about 2.35, so a capped
    // image is more than twice the 100% width; a render left at zoom 1.0 would fail this.
    QVERIFY(at_three[0].width() > 2 * at_one[0].width());

    // Returning to 100% must give exactly the first sizes, so the capped render leaves nothing
    // behind that changes later renders.
    widget.set_zoom(1.0);
    QCOMPARE(page_image_sizes(widget), at_one);
    QVERIFY(error_texts(widget).isEmpty());
}

void PDFPageWidgetTest::unreadable_bytes_show_the_error_label() {
    PDFPageWidget widget;
    // Bytes that are not a PDF make load_pdf return false and leave one error label.
    QVERIFY(!widget.load_pdf(QByteArray("this is not a PDF at all")));
    const QStringList errors = error_texts(widget);
    QCOMPARE(errors.size(), 1);
    // The label must hold more than the bare prefix, so a reason follows it.
    QVERIFY(errors.first().size() > QStringLiteral("Error loading PDF: ").size());
    QVERIFY(!widget.has_document());

    // Zoom still changes without a document, but nothing is rendered and the single error label is
    // not duplicated.
    widget.zoom_in();
    QCOMPARE(widget.get_zoom_percent(), 125);
    QVERIFY(page_headings(widget).isEmpty());
    QVERIFY(page_image_sizes(widget).isEmpty());
    QCOMPARE(error_texts(widget).size(), 1);

    PDFPageWidget empty;
    // An empty byte array is rejected the same way on a fresh widget.
    QVERIFY(!empty.load_pdf(QByteArray()));
    QCOMPARE(error_texts(empty).size(), 1);
}

void PDFPageWidgetTest::cleanup_removes_pages_and_stops_rendering() {
    PDFPageWidget widget;
    QVERIFY(widget.load_pdf(write_pdf({QString(), QString(), QString()})));
    // cleanup drops the document and removes every label, whether heading, page image or error.
    widget.cleanup();
    QVERIFY(!widget.has_document());
    QVERIFY(widget.findChildren<QLabel*>().isEmpty());

    // Zooming after cleanup updates the percent yet creates no labels, so no render runs without a
    // document.
    widget.zoom_in();
    QCOMPARE(widget.get_zoom_percent(), 125);
    QVERIFY(widget.findChildren<QLabel*>().isEmpty());
}

void PDFPageWidgetTest::loading_again_replaces_the_pages() {
    PDFPageWidget widget;
    QVERIFY(widget.load_pdf(write_pdf(QStringList(5, QString()))));
    // The second load must drop the five headings of the first; only the two pages of the new
    // document remain.
    QVERIFY(widget.load_pdf(write_pdf(QStringList(2, QString()))));
    QCOMPARE(page_headings(widget), expected_headings(1, 2, 2));

    // A failed load after a good one also clears the old pages, leaving just the error label.
    QVERIFY(!widget.load_pdf(QByteArray("These are my notes, not a PDF.")));
    QVERIFY(page_headings(widget).isEmpty());
    QCOMPARE(error_texts(widget).size(), 1);
}

KESTROVA_TEST(PDFPageWidgetTest);
#include "test_pdf_viewer.moc"
