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

constexpr qsizetype MB = qsizetype{1} << 20;

using PageCall = std::function<void(const Document&)>;

}  // namespace

Q_DECLARE_METATYPE(PageCall)

class PdfHostileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heavy_pages_are_refused_data();
    void heavy_pages_are_refused();
    void password_protected_file_is_named_so();
    void owner_password_alone_does_not_hide_the_text();
    void page_stops_when_asked_from_another_thread();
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
    const bool render = QString(QTest::currentDataTag()).endsWith("render");
    const Document document(pdf);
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

void PdfHostileTest::password_protected_file_is_named_so() {
    const QByteArray pdf = encrypted_pdf(write_pdf({"Secret notes"}), "s3cret");
    QVERIFY(pdf.contains("/Encrypt"));
    try {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    document.request_stop();
    reader.join();
    QCOMPARE(outcome, QStringLiteral("Reading the PDF was stopped"));
    QVERIFY_THROWS_EXCEPTION(Stopped, document.render_page(0, 1.0));
}

KESTROVA_TEST(PdfHostileTest);

#include "test_pdf_hostile.moc"
