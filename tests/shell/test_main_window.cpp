// The main window frame in the offscreen platform: navigation, the lock, full
// screen, the status line, and the guard around the running interface.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "core/crash_log.h"
#include "gui/main_window.h"
#include "gui/message_box.h"
#include "gui/platform/crash_box.h"
#include "gui/startup.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

QList<QPushButton*> nav_buttons(MainWindow& window) {
    QList<QPushButton*> buttons;
    for (auto* button : window.findChildren<QPushButton*>("navButton")) buttons << button;
    return buttons;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::set_handler(nullptr); }
    void frame_at_start();
    void navigation_and_lock();
    void f11_twice_restores_size();
    void status_line_is_replaced_by_readings();
    void runtime_failure_is_logged_and_boxed();
};

void MainWindowTest::frame_at_start() {
    MainWindow window(nullptr, AppConfig{});
    QCOMPARE(window.windowTitle(), QString("kestrova v1.0.0-PRO"));
    QCOMPARE(window.minimumSize(), QSize(1400, 900));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    for (const char* name : {"centralWidget", "mainFrame", "sidebar", "sidebarLogo",
                             "mainSplitter", "content", "footerBar"}) {
        QVERIFY2(window.findChild<QWidget*>(name), name);
    }
    QCOMPARE(window.findChildren<QWidget*>("navRow").size(), 7);
    QCOMPARE(window.findChildren<QLabel*>("navIcon").size(), 7);
    QCOMPARE(window.findChild<QWidget*>("sidebar")->width(), 280);

    const auto buttons = nav_buttons(window);
    QCOMPARE(buttons.size(), 7);
    QCOMPARE(window.current_index(), 0);
    QVERIFY(buttons[0]->isChecked());
    QCOMPARE(window.screen(0)->objectName(), QString("DashboardView"));
    QCOMPARE(window.screen(6)->objectName(), QString("SettingsView"));
}

void MainWindowTest::navigation_and_lock() {
    MainWindow window(nullptr, AppConfig{});
    const auto buttons = nav_buttons(window);
    QTest::mouseClick(buttons[5], Qt::LeftButton);
    QCOMPARE(window.current_index(), 5);
    QVERIFY(buttons[5]->isChecked());
    QVERIFY(!buttons[0]->isChecked());

    QList<MessageBoxRequest> boxes;
    MessageBox::set_handler([&](const MessageBoxRequest& request) {
        boxes << request;
        return QMessageBox::Ok;
    });
    window.set_navigation_locked(true);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(window.current_index(), 5);
    QVERIFY(buttons[5]->isChecked());
    QVERIFY(!buttons[1]->isChecked());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Session Active"));
    QCOMPARE(boxes[0].text, QString("Navigation is disabled during an active study session.\n"
                                    "Please complete or cancel your session first."));

    window.set_navigation_locked(false);
    window._navigate(2);
    QCOMPARE(window.current_index(), 2);
    QCOMPARE(boxes.size(), 1);
}

void MainWindowTest::f11_twice_restores_size() {
    MainWindow window(nullptr, AppConfig{});
    window.resize(1500, 950);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize normal = window.size();
    QTest::keyClick(&window, Qt::Key_F11);
    QTRY_VERIFY(window.isFullScreen());
    QTest::keyClick(&window, Qt::Key_F11);
    QTRY_VERIFY(!window.isFullScreen());
    QTRY_COMPARE(window.size(), normal);
}

void MainWindowTest::status_line_is_replaced_by_readings() {
    MainWindow window(nullptr, AppConfig{});
    QLabel* status = nullptr;
    for (auto* label : window.findChild<QWidget*>("footerBar")->findChildren<QLabel*>("sysFont")) {
        if (label->text().startsWith("CORE_SYSTEM")) status = label;
    }
    QVERIFY(status);
    QCOMPARE(status->text(),
             QString("CORE_SYSTEM: NOMINAL  |  RAM: --  |  NPU: --  |  UPLINK: STABLE"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains("CPU: "), 10000);
    const QString text = status->text();
    QVERIFY(text.contains(QRegularExpression(R"(CPU: \d+\.\d%)")));
    QVERIFY(text.contains(QRegularExpression(R"(RAM: \d+\.\d%)")));
    QVERIFY(text.contains("PING: 24ms"));
    QVERIFY(text.contains("UPLINK: STABLE"));
    QCOMPARE(text.count("•"), 4);
    QVERIFY(text.indexOf("CORE_SYSTEM") < text.indexOf("CPU") &&
            text.indexOf("CPU") < text.indexOf("RAM") &&
            text.indexOf("RAM") < text.indexOf("PING"));
}

void MainWindowTest::runtime_failure_is_logged_and_boxed() {
    QFile::remove(QString::fromStdString(crash_log_path().string()));
    QStringList boxes;
    platform::set_crash_box_handler([&](const std::string& caption, const std::string& text) {
        boxes << QString::fromStdString(caption) << QString::fromStdString(text);
    });
    for (int run = 0; run < 2; ++run) {
        const int code = run_guarded([]() -> int { throw std::runtime_error("boom"); });
        QCOMPARE(code, 1);
    }
    platform::set_crash_box_handler(nullptr);

    QCOMPARE(boxes.size(), 4);
    QCOMPARE(boxes[0], QString("Kestrova Crash"));
    QCOMPARE(boxes[1], QString("Critical Error:\nboom\n\nSee crash_log.txt"));
    QFile log(QString::fromStdString(crash_log_path().string()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QCOMPARE(text.count("] Runtime Error: boom\n"), 2);
    QVERIFY(text.startsWith("["));
}

KESTROVA_TEST(MainWindowTest);
#include "test_main_window.moc"
