/*
 * Tests the document list row and the document preview widget. The row builds a meta line from its
 * type and counts, and its study, generate and delete buttons each send the id and type without
 * firing the row's own click signal. Selecting the row changes its border colour. The preview
 * switches between an empty prompt, a trimmed and HTML-escaped text excerpt cut at 500 characters,
 * a PDF thumbnail scaled into a fixed box, and a plain fallback when a PDF cannot be drawn. The
 * one test that switches theme restores Obsidian before its checks.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <iostream>
#include <sstream>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "support/console_capture.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// The text each failed PDF preview must show: a document glyph, the title passed to
// show_pdf_preview, a blank line and the notice.
const QString FALLBACK = QStringLiteral("📄 Cell Notes\n\n[PDF Preview Unavailable]");

}  // namespace

class WidgetDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void document_meta_line_data();
    void document_meta_line();
    void document_buttons_report_card_and_type_data();
    void document_buttons_report_card_and_type();
    void document_row_click_and_selection();
    void preview_starts_empty();
    void text_preview_cuts_after_limit_data();
    void text_preview_cuts_after_limit();
    void text_preview_with_title_and_line_breaks();
    void text_preview_takes_the_theme_text_colour_data();
    void text_preview_takes_the_theme_text_colour();
    void pdf_preview_fits_thumbnail_box_data();
    void pdf_preview_fits_thumbnail_box();
    void pdf_without_pages_shows_fallback();
    void broken_pdf_shows_fallback_and_reports();
    void text_after_thumbnail_drops_picture();
};

void WidgetDocumentsTest::document_meta_line_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("studied");
    QTest::addColumn<QString>("meta");
    // Pages are shown only for pdf and words only for study_text, mcq shows no count at all, and
    // "STUDIED Nx" is added only when the count is above zero, as the defaults row shows.
    QTest::newRow("studied pdf") << "pdf" << 0 << 12 << 2 << "PDF [12 PAGES] • STUDIED 2x";
    QTest::newRow("fresh text") << "study_text" << 340 << 0 << 0 << "STUDY_TEXT [340 WORDS]";
    QTest::newRow("text ignores pages")
        << "study_text" << 10 << 5 << 1 << "STUDY_TEXT [10 WORDS] • STUDIED 1x";
    QTest::newRow("questions have no count") << "mcq" << 50 << 3 << 4 << "MCQ • STUDIED 4x";
    QTest::newRow("defaults") << "pdf" << 0 << 0 << 0 << "PDF [0 PAGES]";
}

void WidgetDocumentsTest::document_meta_line() {
    QFETCH(QString, type);
    QFETCH(int, words);
    QFETCH(int, pages);
    QFETCH(int, studied);
    QFETCH(QString, meta);
    DocumentItem item(1, "Notes", type, words, pages, studied);
    QCOMPARE(item.meta_label()->text(), meta);
}

void WidgetDocumentsTest::document_buttons_report_card_and_type_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("study") << "menu_book";
    QTest::newRow("generate") << "psychology";
    QTest::newRow("delete") << "✕";
}

void WidgetDocumentsTest::document_buttons_report_card_and_type() {
    QFETCH(QString, button);
    DocumentItem item(42, "Genetics", "pdf", 0, 3, 0);
    QSignalSpy clicked(&item, &DocumentItem::clicked);
    QSignalSpy study(&item, &DocumentItem::study_clicked);
    QSignalSpy generate(&item, &DocumentItem::generate_clicked);
    QSignalSpy remove(&item, &DocumentItem::delete_clicked);
    // Maps each button's text to the spy its click must fire, so one loop can check that only the
    // matching signal fired.
    const QMap<QString, QSignalSpy*> spies = {
        {"menu_book", &study}, {"psychology", &generate}, {"✕", &remove}};

    QPushButton* target = nullptr;
    for (QPushButton* candidate : item.findChildren<QPushButton*>()) {
        // Buttons are found by their shown text, so renaming an icon breaks this lookup.
        if (candidate->text() == button) target = candidate;
    }
    QVERIFY(target);
    QCOMPARE(target->size(), QSize(26, 26));
    QTest::mouseClick(target, Qt::LeftButton);

    for (auto it = spies.begin(); it != spies.end(); ++it) {
        QCOMPARE(it.value()->count(), it.key() == button ? 1 : 0);
    }
    // The signal carries the id as qint64 and the document type, and the row's clicked signal must
    // stay silent.
    QCOMPARE(spies[button]->at(0), (QList<QVariant>{qint64(42), QString("pdf")}));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(item.gen_btn()->toolTip(), QString("Generate Questions"));
}

void WidgetDocumentsTest::document_row_click_and_selection() {
    DocumentItem item(5, "Essay", "study_text", 120);
    item.resize(400, 50);
    QSignalSpy clicked(&item, &DocumentItem::clicked);
    // The click lands on the row itself at (60, 25), inside the 400 x 50 size set above.
    QTest::mouseClick(&item, Qt::LeftButton, {}, QPoint(60, 25));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0], (QList<QVariant>{qint64(5), QString("study_text")}));

    QVERIFY(!item.is_selected());
    const QString unselected = item.styleSheet();
    QVERIFY(unselected.contains("1px solid " + COLORS["divider"]));
    item.set_selected(true);
    QVERIFY(item.is_selected());
    QVERIFY(item.styleSheet().contains("1px solid " + COLORS["text_main"]));
    item.set_selected(false);
    // Unselecting must restore the exact earlier stylesheet, not only swap the border colour back.
    QCOMPARE(item.styleSheet(), unselected);
    QCOMPARE(item.focusPolicy(), Qt::StrongFocus);
}

void WidgetDocumentsTest::preview_starts_empty() {
    DocumentPreviewWidget preview;
    QCOMPARE(preview.objectName(), QString("docPreview"));
    QCOMPARE(preview.height(), 280);
    QCOMPARE(preview.content_label()->text(), QString("SELECT_DOCUMENT_FOR_PREVIEW"));
    // Showing text first proves show_empty resets both the prompt and the plain-text format that a
    // text preview switches to rich text.
    preview.show_text_preview("something");
    preview.show_empty();
    QCOMPARE(preview.content_label()->text(), QString("SELECT_DOCUMENT_FOR_PREVIEW"));
    QCOMPARE(preview.content_label()->textFormat(), Qt::PlainText);
}

void WidgetDocumentsTest::text_preview_cuts_after_limit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Text up to 500 characters is kept whole; anything longer is cut to 500, trimmed and given
    // "...".
    const QString limit(500, 'a');
    QTest::newRow("exactly 500") << limit << limit;
    QTest::newRow("501") << limit + "b" << limit + "...";
    QTest::newRow("short") << "Photosynthesis"
                           << "Photosynthesis";
    QTest::newRow("blanks trimmed") << "  \n Osmosis \n "
                                    << "Osmosis";
    // The cut keeps 498 a's and two spaces, the spaces are trimmed away, and only then are the
    // dots added.
    QTest::newRow("cut text trimmed before the dots")
        << QString(498, 'a') + "  tail" << QString(498, 'a') + "...";
    // The emoji is two UTF-16 units but one character, so 499 + 1 = 500 stays whole; after 500 a's
    // it is the 501st character and is cut.
    QTest::newRow("wide characters count once")
        << QString(499, 'a') + "🧬" << QString(499, 'a') + "🧬";
    QTest::newRow("wide character past the limit")
        << QString(500, 'a') + "🧬" << QString(500, 'a') + "...";
    // Since the label shows rich text, <, > and & must be escaped to appear as typed.
    QTest::newRow("markup shows as text") << "if a < b && c > d"
                                          << "if a &lt; b &amp;&amp; c &gt; d";
}

void WidgetDocumentsTest::text_preview_cuts_after_limit() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    DocumentPreviewWidget preview;
    preview.show_text_preview(text);
    QCOMPARE(preview.content_label()->text(), shown);
    QCOMPARE(preview.content_label()->textFormat(), Qt::RichText);
}

void WidgetDocumentsTest::text_preview_with_title_and_line_breaks() {
    DocumentPreviewWidget preview;
    preview.show_text_preview("Line one\nLine two", "Cell <Notes>");
    // The title is escaped and bolded in the theme's title colour, followed by two breaks, and
    // each newline in the body becomes <br>.
    QCOMPARE(
        preview.content_label()->text(),
        QString("<b style='color: #FFFFFF;'>Cell &lt;Notes&gt;</b><br><br>Line one<br>Line two"));
    QCOMPARE(preview.content_label()->alignment(), Qt::AlignTop | Qt::AlignLeft);
}

void WidgetDocumentsTest::text_preview_takes_the_theme_text_colour_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("body");
    // The body colour is the title colour at alpha 217 of 255.
    QTest::newRow("Obsidian") << "Obsidian" << QColor("#FFFFFF") << QColor(255, 255, 255, 217);
    // White on Daylight's light fill could not be read.
    QTest::newRow("Daylight") << "Daylight" << QColor("#1C1C1E") << QColor(28, 28, 30, 217);
}

void WidgetDocumentsTest::text_preview_takes_the_theme_text_colour() {
    QFETCH(QString, theme);
    QFETCH(QColor, title);
    QFETCH(QColor, body);
    activate_theme(theme);
    DocumentPreviewWidget preview;
    preview.show_text_preview("Body", "Title");
    // The theme is switched back before the checks, so the colours must have been fixed when the
    // preview was shown.
    activate_theme("Obsidian");
    QLabel* label = preview.content_label();
    QVERIFY(label->text().startsWith(
        QStringLiteral("<b style='color: %1;'>").arg(title.name(QColor::HexRgb).toUpper())));
    // ensurePolished applies the label's stylesheet so its palette holds the body colour.
    label->ensurePolished();
    const QColor shown = label->palette().color(QPalette::WindowText);
    QCOMPARE(shown.rgb(), body.rgb());
    // Alpha may differ by one to allow for rounding.
    QVERIFY(qAbs(shown.alpha() - body.alpha()) <= 1);
}

void WidgetDocumentsTest::pdf_preview_fits_thumbnail_box_data() {
    QTest::addColumn<QPageSize>("page");
    QTest::addColumn<QSize>("thumbnail");
    // A5 is 420 x 595 points: 180 / 595 limits the height.
    QTest::newRow("portrait") << QPageSize(QPageSize::A5) << QSize(127, 180);
    // A wide page is limited by the width: 300 / 1000.
    QTest::newRow("wide") << QPageSize(QSizeF(1000, 300), QPageSize::Point) << QSize(300, 90);
    // A small page is enlarged at most 1.5 times.
    QTest::newRow("small") << QPageSize(QSizeF(100, 60), QPageSize::Point) << QSize(150, 90);
}

void WidgetDocumentsTest::pdf_preview_fits_thumbnail_box() {
    QFETCH(QPageSize, page);
    QFETCH(QSize, thumbnail);
    DocumentPreviewWidget preview;
    QVERIFY(preview.show_pdf_preview(test::write_pdf({QString(), QString()}, page), "Notes"));
    const QPixmap shown = preview.content_label()->pixmap();
    QVERIFY(!shown.isNull());
    // Each expected size is the page scaled by the smallest of 300 / width, 180 / height and 1.5,
    // within a pixel; A5 gives 180 / 595 ≈ 0.3025 and 420 × 0.3025 ≈ 127.
    QVERIFY2(qAbs(shown.width() - thumbnail.width()) <= 1,
             qPrintable(QString::number(shown.width())));
    QVERIFY2(qAbs(shown.height() - thumbnail.height()) <= 1,
             qPrintable(QString::number(shown.height())));
    // The thumbnail must be opaque and the label's text cleared so no older text sits beside it.
    QVERIFY(!shown.hasAlphaChannel());
    QVERIFY(preview.content_label()->text().isEmpty());
}

void WidgetDocumentsTest::pdf_without_pages_shows_fallback() {
    DocumentPreviewWidget preview;
    // A PDF with no pages returns false and shows the fallback with no picture.
    QVERIFY(!preview.show_pdf_preview(test::zero_page_pdf(), "Cell Notes"));
    QCOMPARE(preview.content_label()->text(), FALLBACK);
    QVERIFY(preview.content_label()->pixmap().isNull());
}

void WidgetDocumentsTest::broken_pdf_shows_fallback_and_reports() {
    DocumentPreviewWidget preview;
    // A good PDF is shown first, so the checks below prove a failure also removes the earlier
    // thumbnail.
    preview.show_pdf_preview(test::write_pdf({QString()}), "Cell Notes");
    bool shown = true;
    std::string console;
    {
        // The capture is scoped to the broken call alone and ends before the checks run.
        const test::ConsoleCapture capture;
        shown = preview.show_pdf_preview("%PDF-1.4 this file was cut off", "Cell Notes");
        console = capture.text();
    }
    QVERIFY(!shown);
    QCOMPARE(preview.content_label()->text(), FALLBACK);
    QVERIFY(preview.content_label()->pixmap().isNull());
    // rfind at position 0 tests for the prefix, and the length check demands some reason after it.
    QVERIFY2(console.rfind("PDF preview error: ", 0) == 0 && console.size() > 20, console.c_str());

    // Empty bytes fail the same way and show the same fallback.
    QVERIFY(!preview.show_pdf_preview(QByteArray(), "Cell Notes"));
    QCOMPARE(preview.content_label()->text(), FALLBACK);
}

void WidgetDocumentsTest::text_after_thumbnail_drops_picture() {
    DocumentPreviewWidget preview;
    QVERIFY(preview.show_pdf_preview(test::write_pdf({QString()}), "Notes"));
    // Plain text after a thumbnail must drop the pixmap and, with no title, show the words
    // unchanged.
    preview.show_text_preview("Plain words");
    QVERIFY(preview.content_label()->pixmap().isNull());
    QCOMPARE(preview.content_label()->text(), QString("Plain words"));
}

KESTROVA_TEST(WidgetDocumentsTest);
#include "test_widgets_documents.moc"
