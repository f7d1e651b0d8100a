// The main window frame in the offscreen platform: navigation, the lock, full
// screen, the status line, and the guard around the running interface.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "core/crash_log.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/styles.h"
#include "gui/platform/crash_box.h"
#include "gui/shell/main_window.h"
#include "gui/shell/startup.h"
#include "gui/views/analytics_view.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/library_view.h"
#include "gui/views/recall_view.h"
#include "shell/window_fixture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::nav_buttons;
using test::WindowFixture;

// Each test builds its own WindowFixture and so starts at the Dashboard, except the crash test,
// which needs no window.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test, so no handler installed by an earlier test, with its captured locals
    // gone, answers boxes here.
    void init() { MessageBox::set_handler(nullptr); }
    void frame_at_start();
    void navigation_and_lock();
    void nav_highlight_follows_the_opened_screen();
    void f11_twice_restores_size();
    void status_line_is_replaced_by_readings();
    void runtime_failure_is_logged_and_boxed();
    void library_study_button_opens_study_mode();
    void dashboard_buttons_lead_to_their_screens();
};

void MainWindowTest::frame_at_start() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    QCOMPARE(window.windowTitle(), QString("kestrova v1.0.0-PRO"));
    const QSize screen_size = window.QWidget::screen()->availableGeometry().size();
    // The minimum size is 1280 x 720 clipped to the available screen: on an available area of 1024
    // x 768 the expected minimum is 1024 x 720.
    QCOMPARE(window.minimumSize(), QSize(1280, 720).boundedTo(screen_size));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    for (const char* name : {"centralWidget", "titleBar", "mainFrame", "sidebar", "sidebarLogo",
                             "mainSplitter", "content", "footerBar"}) {
        QVERIFY2(window.findChild<QWidget*>(name), name);
    }
    QCOMPARE(window.findChildren<QWidget*>("navRow").size(), 7);
    QCOMPARE(window.findChildren<QLabel*>("navIcon").size(), 7);
    QCOMPARE(window.findChild<QWidget*>("sidebar")->width(), 280);

    const auto buttons = nav_buttons(window);
    QCOMPARE(buttons.size(), 7);
    QCOMPARE(window.current_screen(), ScreenIndex::Dashboard);
    QVERIFY(buttons[0]->isChecked());
    QVERIFY(qobject_cast<DashboardView*>(window.screen(ScreenIndex::Dashboard)));
    QVERIFY(qobject_cast<RecallView*>(window.screen(ScreenIndex::Recall)));
    QVERIFY(qobject_cast<AnalyticsView*>(window.screen(ScreenIndex::Analytics)));
    QVERIFY(qobject_cast<LibraryView*>(window.screen(ScreenIndex::Library)));
    QCOMPARE(window.screen(ScreenIndex::Settings)->objectName(), QString("SettingsView"));
}

void MainWindowTest::navigation_and_lock() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    const auto buttons = nav_buttons(window);
    // Button index 5 opens Analytics; the other buttons keep their checked state exclusive, so
    // button 0 is unchecked.
    QTest::mouseClick(buttons[5], Qt::LeftButton);
    QCOMPARE(window.current_screen(), ScreenIndex::Analytics);
    QVERIFY(buttons[5]->isChecked());
    QVERIFY(!buttons[0]->isChecked());

    QList<MessageBoxRequest> boxes;
    MessageBox::set_handler([&](const MessageBoxRequest& request) {
        boxes << request;
        return QMessageBox::Ok;
    });
    // While locked, a nav click must leave both the screen and the checked button unchanged and
    // raise exactly one box with this title and text.
    window.set_navigation_locked(true);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(window.current_screen(), ScreenIndex::Analytics);
    QVERIFY(buttons[5]->isChecked());
    QVERIFY(!buttons[1]->isChecked());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Session Active"));
    QCOMPARE(boxes[0].text, QString("Navigation is disabled during an active study session.\n"
                                    "Please complete or cancel your session first."));

    window.set_navigation_locked(false);
    // After unlocking, a direct switch raises no box: the count staying at 1 shows the lock box is
    // not raised again.
    window._navigate(ScreenIndex::StudyMode);
    QCOMPARE(window.current_screen(), ScreenIndex::StudyMode);
    QCOMPARE(boxes.size(), 1);
}

void MainWindowTest::nav_highlight_follows_the_opened_screen() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    const QList<QPushButton*> buttons = nav_buttons(window);
    const QList<QLabel*> icons = window.findChildren<QLabel*>("navIcon");
    QCOMPARE(icons.size(), buttons.size());
    // Built from the current COLORS, so the prefix matches whichever theme the fixture applied.
    const QString active = QStringLiteral("color: %1;").arg(COLORS["nav_active_text"]);
    // Every screen in turn, then back to the first: only the opened one's icon is lit.
    for (int step = 0; step <= buttons.size(); ++step) {
        const int opened = step % static_cast<int>(buttons.size());
        QTest::mouseClick(buttons[opened], Qt::LeftButton);
        // stack_position turns the current screen into its position in the stack, which must equal
        // the clicked button's index.
        QCOMPARE(stack_position(window.current_screen()), opened);
        for (int i = 0; i < icons.size(); ++i) {
            QCOMPARE(icons[i]->styleSheet().startsWith(active), i == opened);
        }
    }
}

void MainWindowTest::f11_twice_restores_size() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    window.resize(1500, 950);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The size is read after the window is exposed, so the comparison uses the size actually
    // applied rather than the one requested.
    const QSize normal = window.size();
    QTest::keyClick(&window, Qt::Key_F11);
    QTRY_VERIFY(window.isFullScreen());
    QTest::keyClick(&window, Qt::Key_F11);
    QTRY_VERIFY(!window.isFullScreen());
    // Polled, since the normal geometry may come back after the full-screen state has already
    // cleared.
    QTRY_COMPARE(window.size(), normal);
}

void MainWindowTest::status_line_is_replaced_by_readings() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    QLabel* status = nullptr;
    // Of the footer's sysFont labels, the last one whose text starts with CORE_SYSTEM is the one
    // checked.
    for (auto* label : window.findChild<QWidget*>("footerBar")->findChildren<QLabel*>("sysFont")) {
        if (label->text().startsWith("CORE_SYSTEM")) status = label;
    }
    QVERIFY(status);
    QCOMPARE(status->text(),
             QString("CORE_SYSTEM: NOMINAL  |  RAM: --  |  NPU: --  |  UPLINK: STABLE"));
    // The placeholder above is replaced once the first reading arrives, so the test waits up to 10
    // seconds for a CPU field.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains("CPU: "), 10000);
    const QString text = status->text();
    QVERIFY(text.contains(QRegularExpression(R"(CPU: \d+\.\d%)")));
    QVERIFY(text.contains(QRegularExpression(R"(RAM: \d+\.\d%)")));
    QVERIFY(text.contains("PING: 24ms"));
    QVERIFY(text.contains("UPLINK: STABLE"));
    // Four bullets separate the five fields, whose order is then checked from CORE_SYSTEM to PING.
    QCOMPARE(text.count("•"), 4);
    QVERIFY(text.indexOf("CORE_SYSTEM") < text.indexOf("CPU") &&
            text.indexOf("CPU") < text.indexOf("RAM") &&
            text.indexOf("RAM") < text.indexOf("PING"));
}

void MainWindowTest::runtime_failure_is_logged_and_boxed() {
    // The old log is removed first so that the count of entries below reflects only these two
    // runs.
    QFile::remove(QString::fromStdString(crash_log_path().string()));
    QStringList boxes;
    platform::set_crash_box_handler([&](const std::string& caption, const std::string& text) {
        boxes << QString::fromStdString(caption) << QString::fromStdString(text);
    });
    // Each guarded run catches the throw and returns 1; two runs give two caption and text pairs,
    // so four entries are expected, and two log lines.
    for (int run = 0; run < 2; ++run) {
        const int code = run_guarded([]() -> int { throw std::runtime_error("boom"); });
        QCOMPARE(code, 1);
    }
    // The handler is cleared before the checks, so a failed check that returns early does not
    // leave a lambda installed that captures the local list.
    platform::set_crash_box_handler(nullptr);

    QCOMPARE(boxes.size(), 4);
    QCOMPARE(boxes[0], QString("Kestrova Crash"));
    QCOMPARE(boxes[1],
             "Critical Error:\nboom\n\nSee " + QString::fromStdString(crash_log_path().string()));
    QFile log(QString::fromStdString(crash_log_path().string()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QCOMPARE(text.count("] Runtime Error: boom\n"), 2);
    QVERIFY(text.startsWith("["));
}

void MainWindowTest::library_study_button_opens_study_mode() {
    WindowFixture fixture;
    auto* library = qobject_cast<LibraryView*>(fixture.window->screen(ScreenIndex::Library));
    QVERIFY(library);
    fixture.window->_navigate(ScreenIndex::Library);
    Q_EMIT library->study_text_clicked(987654);  // no such document: the id is not used
    QCOMPARE(fixture.window->current_screen(), ScreenIndex::StudyMode);
}

void MainWindowTest::dashboard_buttons_lead_to_their_screens() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    auto* dashboard = qobject_cast<DashboardView*>(window.screen(ScreenIndex::Dashboard));
    // Each signal is sent from the Dashboard again, so every expected screen is reached from the
    // same starting point.
    QTest::mouseClick(dashboard->findChild<QPushButton*>("initiateButton"), Qt::LeftButton);
    QCOMPARE(window.current_screen(), ScreenIndex::StudyMode);
    window._navigate(ScreenIndex::Dashboard);
    Q_EMIT dashboard->subject_clicked(1, "Biology");
    QCOMPARE(window.current_screen(), ScreenIndex::Library);
    window._navigate(ScreenIndex::Dashboard);
    Q_EMIT dashboard->view_analytics_clicked();
    QCOMPARE(window.current_screen(), ScreenIndex::Analytics);
}

KESTROVA_TEST(MainWindowTest);
#include "test_main_window.moc"
