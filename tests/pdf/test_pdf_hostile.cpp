// PDFs built to hold a reader for minutes: their pages are refused quickly with a
// reason, a password-protected file is named as such, and a page can be stopped
// from another thread.
#include <QTest>
#include <functional>
#include <thread>

#include "pdf/document.h"
#include "support/hostile_files.h"
#include "support/pdf_fixtures.h"
#include "support/test_registry.h"

using namespace kestrova::pdf;
using namespace kestrova::test;

namespace {

// One mebibyte, 1,048,576 bytes, the unit of the size limits below.
constexpr qsizetype MB = qsizetype{1} << 20;

using PageCall = std::function<void(const Document&)>;

}  // namespace

// Registers PageCall with Qt's meta-type system so it can be a test data column and read back with
// QFETCH.
Q_DECLARE_METATYPE(PageCall)

class PdfHostileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heavy_pages_are_refused_data();
    void heavy_pages_are_refused();
    void giant_images_are_refused_data();
    void giant_images_are_refused();
    void images_within_the_bound_are_drawn_data();
    void images_within_the_bound_are_drawn();
    void image_bound_counts_decoded_bytes_data();
    void image_bound_counts_decoded_bytes();
    void nested_forms_are_bounded_data();
    void nested_forms_are_bounded();
    void page_trees_claiming_too_many_pages_are_refused_data();
    void page_trees_claiming_too_many_pages_are_refused();
    void password_protected_file_is_named_so();
    void owner_password_alone_does_not_hide_the_text();
    void page_stops_when_asked_from_another_thread();
    void page_out_of_time_is_refused_data();
    void page_out_of_time_is_refused();
};

void PdfHostileTest::heavy_pages_are_refused_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("reason");
    // Default limits: 64 MB of instructions, ten million operations.
    const QByteArray spaces = bomb_pdf(" ", 80 * MB);
    const QByteArray pairs = bomb_pdf("q Q ", 80 * MB);
    // 48 MB of "q Q ": under the size limit, twelve million operations.
    const QByteArray many = bomb_pdf("q Q ", 48 * MB);
    const QString unpacked =
        "Page 1 is too large to read: its drawing instructions unpack to "
        "more than 64 MB";
    const QString operations =
        "Page 1 is too complex to read: more than 10000000 drawing operations";
    // Each file gets a text row and a render row; the row tag ends in the call's name.
    const PageCall text = [](const Document& d) { d.page_text(0); };
    const PageCall render = [](const Document& d) { d.render_page(0, 0.5); };
    for (const auto& [name, call] : {std::pair{"text", text}, std::pair{"render", render}}) {
        QTest::addRow("run of spaces, %s", name) << spaces << unpacked;
        QTest::addRow("run of q Q, %s", name) << pairs << unpacked;
        QTest::addRow("twelve million operations, %s", name) << many << operations;
    }
}

void PdfHostileTest::heavy_pages_are_refused() {
    QFETCH(QByteArray, pdf);
    QFETCH(QString, reason);
    // This test has no call column; the tag's ending chooses between rendering and text.
    const bool render = QString(QTest::currentDataTag()).endsWith("render");
    const Document document(pdf);
    // Opening and counting pages succeed; only reading the page itself is refused.
    QCOMPARE(document.page_count(), 1);
    try {
        if (render) {
            document.render_page(0, 0.5);
        } else {
            document.page_text(0);
        }
        QFAIL("the page was read to the end");
    } catch (const PageTooLarge& e) {
        QCOMPARE(QString::fromUtf8(e.what()), reason);
    }
}

void PdfHostileTest::giant_images_are_refused_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<PageCall>("call");
    QTest::addColumn<QString>("reason");
    const PageCall first_page = [](const Document& d) { d.page_text(0); };
    const PageCall all_text = [](const Document& d) { d.text(); };
    const PageCall render = [](const Document& d) { d.render_page(0, 0.5); };
    const QString reason =
        "Page 1 is too large to read: one of its images unpacks to more than 192 MB "
        "(%1 x %1 pixels)";
    // JBIG2 at 60000 pixels a side: MuPDF's decoder gives up at once on an image
    // whose size it cannot count in 32 bits, and decodes this one whole (half a
    // minute and 900 MB without the check, on the bench machine).
    const std::pair<const char*, int> filters[] = {{"JBIG2Decode", 60000},
                                                   {"CCITTFaxDecode", 200000},
                                                   {"DCTDecode", 200000},
                                                   {"JPXDecode", 200000},
                                                   {"FlateDecode", 200000}};
    for (const auto& [filter, side] : filters) {
        // Each file is built once and shared by its three rows.
        const QByteArray pdf = giant_image_pdf(filter, side, side);
        for (const auto& [name, call] :
             {std::pair{"first page", first_page}, std::pair{"all text", all_text},
              std::pair{"render", render}}) {
            // Both %1 in the reason take the side, giving for instance "200000 x 200000 pixels".
            QTest::addRow("%s, %s", filter, name) << pdf << call << reason.arg(side);
        }
    }
    // The same JBIG2 image, drawn from inside a form rather than by the page itself.
    const QByteArray nested = giant_image_pdf("JBIG2Decode", 60000, 60000, true);
    QTest::addRow("inside a form, first page") << nested << first_page << reason.arg(60000);
    QTest::addRow("inside a form, render") << nested << render << reason.arg(60000);
    // MuPDF decodes an inline image as it reads the instructions, for text too.
    const QByteArray inline_fax = inline_image_pdf(
        "/W 200000 /H 200000 /IM true /F /CCF /DP << /K -1 /Columns 200000 /Rows 200000 >>",
        QByteArray(200, '\xFF'));
    QTest::addRow("inline, first page") << inline_fax << first_page << reason.arg(200000);
    QTest::addRow("inline, render") << inline_fax << render << reason.arg(200000);
}

void PdfHostileTest::giant_images_are_refused() {
    QFETCH(QByteArray, pdf);
    QFETCH(PageCall, call);
    QFETCH(QString, reason);
    // A file of a few hundred bytes.
    QVERIFY(pdf.size() < 8192);
    const Document document(pdf);
    QCOMPARE(document.page_count(), 1);
    try {
        call(document);
        QFAIL("the page was read to the end");
    } catch (const PageTooLarge& e) {
        QCOMPARE(QString::fromUtf8(e.what()), reason);
    } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("refused for another reason: ") +
                         QString::fromUtf8(e.what())));
    }
}

void PdfHostileTest::images_within_the_bound_are_drawn_data() {
    QTest::addColumn<QByteArray>("pdf");
    // Four pixels, 2 x 2 at three bytes each, all the same red colour.
    const QByteArray red = QByteArray::fromHex("ff0000").repeated(4);
    const QByteArray entries = "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8";
    QTest::newRow("image") << image_pdf(entries, red);
    QTest::newRow("image inside a form") << image_pdf(entries, red, true);
    QTest::newRow("inline image") << inline_image_pdf("/W 2 /H 2 /CS /RGB /BPC 8", red);
}

void PdfHostileTest::images_within_the_bound_are_drawn() {
    QFETCH(QByteArray, pdf);
    const Document document(pdf);
    const QImage page = document.render_page(0, 0.5);
    // The image covers the page but for a margin of 10 points.
    QCOMPARE(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::red));
    // At scale 0.5 the 10-point margin is 5 pixels wide, so pixel (1, 1) lies in it and must stay
    // white.
    QCOMPARE(page.pixelColor(1, 1), QColor(Qt::white));
}

void PdfHostileTest::image_bound_counts_decoded_bytes_data() {
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<bool>("inline_image");
    QTest::addColumn<bool>("refused");
    // With a bound of 1000 pixels, an image may unpack to 3000 bytes.
    const auto row = [](const char* name, const QByteArray& entries, bool refused) {
        QTest::newRow(name) << entries << false << refused;
    };
    const auto inline_row = [](const char* name, const QByteArray& entries, bool refused) {
        QTest::newRow(name) << entries << true << refused;
    };
    const QByteArray gray = " /ColorSpace /DeviceGray /BitsPerComponent 8";
    row("grey at the bound", "/Width 1000 /Height 3" + gray, false);
    row("grey past it", "/Width 1000 /Height 4" + gray, true);
    row("RGB at the bound", "/Width 1000 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
        false);
    row("CMYK, four bytes a pixel",
        "/Width 1000 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8", true);
    row("DeviceN of four",
        "/Width 1000 /Height 1 /BitsPerComponent 8 /ColorSpace [/DeviceN [/C /M /Y /K]"
        " /DeviceCMYK << /FunctionType 2 /Domain [0 1] /N 1 >>]",
        true);
    row("Separation, one byte a pixel",
        "/Width 3000 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /Spot"
        " /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >>]",
        false);
    // Indexed samples unpack to the base colour space.
    row("indexed RGB at the bound",
        "/Width 1000 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 "
        "<000000FFFFFF>]",
        false);
    row("indexed RGB past it",
        "/Width 1000 /Height 2 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 "
        "<000000FFFFFF>]",
        true);
    // One bit a pixel on file, a byte a pixel once unpacked.
    row("mask at the bound", "/Width 3000 /Height 1 /ImageMask true", false);
    row("mask past it", "/Width 3001 /Height 1 /ImageMask true", true);
    row("16 bits at the bound",
        "/Width 1500 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16", false);
    row("16 bits past it", "/Width 1501 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16",
        true);
    row("no colour space counts as four", "/Width 751 /Height 1 /BitsPerComponent 8", true);
    inline_row("inline grey at the bound", "/W 1000 /H 3 /CS /G /BPC 8", false);
    inline_row("inline grey past it", "/W 1000 /H 4 /CS /G /BPC 8", true);
    inline_row("inline, grey named in the resources", "/W 2000 /H 1 /CS /Grey /BPC 8", false);
    inline_row("inline, four colourants named in the resources", "/W 1000 /H 1 /CS /Four /BPC 8",
               true);
    inline_row("inline mask past it", "/W 3001 /H 1 /IM true", true);
}

void PdfHostileTest::image_bound_counts_decoded_bytes() {
    QFETCH(QByteArray, entries);
    QFETCH(bool, inline_image);
    QFETCH(bool, refused);
    // Sixteen bytes is far short of what any row declares, so the outcome rests only on the
    // declared entries.
    const QByteArray data(16, '\0');
    Document document(inline_image ? inline_image_pdf(entries, data) : image_pdf(entries, data));
    // Lowers the pixel bound for this document alone so that small images can sit exactly at it or
    // just past it.
    document.set_page_limits({.max_pixels = 1000});
    bool was_refused = false;
    try {
        document.page_text(0);
    } catch (const PageTooLarge&) {
        was_refused = true;
    }
    QCOMPARE(was_refused, refused);
}

void PdfHostileTest::nested_forms_are_bounded_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("reason");
    // Images below the bound could not be vouched for: the page is refused.
    QTest::newRow("32 deep") << nested_forms_pdf(32) << QString();
    QTest::newRow("33 deep") << nested_forms_pdf(33)
                             << "Page 1 is too complex to read: its drawings nest more than 32 "
                                "levels deep";
    // Depth is the shortest way down: TikZ's one dictionary of soft masks, listed
    // again by each mask's form, is one level deep however many masks it holds.
    QTest::newRow("40 soft masks sharing their resources")
        << shared_soft_masks_pdf(40) << QString();
    // The walk looks at each form once; MuPDF itself stops drawing the cycle.
    QTest::newRow("a form that draws itself") << nested_forms_pdf(1, true) << QString();
    QTest::newRow("a cycle of five forms") << nested_forms_pdf(5, true) << QString();
}

void PdfHostileTest::nested_forms_are_bounded() {
    QFETCH(QByteArray, pdf);
    QFETCH(QString, reason);
    const Document document(pdf);
    QString refusal;
    try {
        document.page_text(0);
        // Both text and rendering are tried; a refusal from either is compared with the reason.
        document.render_page(0, 0.5);
    } catch (const PageTooLarge& e) {
        refusal = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QCOMPARE(refusal, reason);
}

void PdfHostileTest::page_trees_claiming_too_many_pages_are_refused_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("fan");
    QTest::addColumn<QString>("reason");
    const QString reason = "The PDF has %1 pages; documents of more than 100000 pages are not read";
    // 316 squared is 99,856, under the limit; 10 to the 5th is exactly 100,000, which is still
    // read, and 317 squared is 100,489, past it.
    QTest::newRow("99,856 pages") << 2 << 316 << QString();
    QTest::newRow("100,000 pages") << 5 << 10 << QString();
    QTest::newRow("100,489 pages") << 2 << 317 << reason.arg(100489);
    QTest::newRow("a billion pages") << 9 << 10 << reason.arg(1000000000);
}

void PdfHostileTest::page_trees_claiming_too_many_pages_are_refused() {
    QFETCH(int, levels);
    QFETCH(int, fan);
    QFETCH(QString, reason);
    const QByteArray pdf = many_pages_pdf(levels, fan);
    // The tree only claims its pages, so even a billion pages fit in a small file.
    QVERIFY(pdf.size() < 8192);
    const Document document(pdf);
    if (reason.isEmpty()) {
        // Every page of the tree is the one page object, the last one included.
        const int count = document.page_count();
        // Reading the last page checks that the full claimed count is walked, not just the first
        // leaf.
        QCOMPARE(document.page_text(count - 1), document.page_text(0));
        return;
    }
    // Counting, reading and rendering must each be refused with the same reason, though opening
    // the file succeeded.
    for (const PageCall& call : {PageCall([](const Document& d) { d.page_count(); }),
                                 PageCall([](const Document& d) { d.page_text(0); }),
                                 PageCall([](const Document& d) { d.render_page(0, 1.0); })}) {
        try {
            call(document);
            QFAIL("the page tree was trusted");
        } catch (const Error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), reason);
        }
    }
}

void PdfHostileTest::password_protected_file_is_named_so() {
    const QByteArray pdf = encrypted_pdf(write_pdf({"Secret notes"}), "s3cret");
    QVERIFY(pdf.contains("/Encrypt"));
    try {
        // The constructor itself throws, so there is no Document to call.
        const Document document(pdf);
        QFAIL("opened without its password");
    } catch (const PasswordRequired& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("The PDF is protected by a password"));
    }
}

void PdfHostileTest::owner_password_alone_does_not_hide_the_text() {
    // Encrypted with an empty user password: any reader opens it.
    const QByteArray pdf = encrypted_pdf(write_pdf({"Open notes"}), "");
    QVERIFY(pdf.contains("/Encrypt"));
    const Document document(pdf);
    QVERIFY(QString::fromStdString(document.page_text(0)).contains("Open notes"));
}

void PdfHostileTest::page_stops_when_asked_from_another_thread() {
    // A billion operations allowed: only the request can end the page early.
    Document document(fan_out_pdf(100000, 10000));
    document.set_page_limits({.max_content_bytes = 64 * MB, .max_operations = 2'000'000'000});
    QString outcome;
    std::thread reader([&] {
        try {
            document.page_text(0);
            outcome = "finished";
        } catch (const Stopped& e) {
            outcome = QString::fromUtf8(e.what());
        }
    });
    // The wait lets the reader get well into the page before the stop is asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Called from this thread while the reader works; the reader must end by throwing Stopped.
    document.request_stop();
    // outcome is read only after join, so the reader's write is seen here.
    reader.join();
    QCOMPARE(outcome, QStringLiteral("Reading the PDF was stopped"));
    // The stop stays in force: later calls on the same document throw Stopped as well.
    QVERIFY_THROWS_EXCEPTION(Stopped, document.render_page(0, 1.0));
}

void PdfHostileTest::page_out_of_time_is_refused_data() {
    QTest::addColumn<PageCall>("call");
    QTest::newRow("text") << PageCall([](const Document& d) { d.page_text(0); });
    QTest::newRow("render") << PageCall([](const Document& d) { d.render_page(0, 1.2); });
}

void PdfHostileTest::page_out_of_time_is_refused() {
    QFETCH(PageCall, call);
    // A billion operations inside a form drawn 100,000 times: the page's own count
    // stays at 100,000, under the operations bound, so only the time bound ends it.
    Document document(fan_out_pdf(100000, 10000));
    // Only the time bound is set here; 200 ms is reported in the message as 0.2 s.
    document.set_page_limits({.max_time = std::chrono::milliseconds(200)});
    try {
        call(document);
        QFAIL("the page was read to the end");
    } catch (const PageTooLarge& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Page 1 takes more than 0.2 s to read and was stopped"));
    }
    // The document stays usable: its page count and later calls answer the same.
    QCOMPARE(document.page_count(), 1);
    QVERIFY_THROWS_EXCEPTION(PageTooLarge, call(document));
}

KESTROVA_TEST(PdfHostileTest);

#include "test_pdf_hostile.moc"
