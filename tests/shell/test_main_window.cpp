// The main window frame in the offscreen platform: navigation, the lock, full
// screen, the status line, and the guard around the running interface.
#include <unistd.h>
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
#include <filesystem>
#include <fstream>

#include "core/auth/supabase_manager.h"
#include "core/config.h"
#include "core/crash_log.h"
#include "core/i18n.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/styles.h"
#include "gui/login/login_overlay.h"
#include "gui/platform/crash_box.h"
#include "gui/shell/main_window.h"
#include "gui/shell/startup.h"
#include "gui/views/analytics_view.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/library_view.h"
#include "gui/views/recall_view.h"
#include "gui/views/settings/security_tab.h"
#include "gui/views/settings_view.h"
#include "support/fake_openai_server.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;

namespace {

// A window over its own store in a temporary folder.
struct WindowFixture {
    test::TempFacade store;
    GUIDatabase& db = store.db;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&db, AppConfig{});
};

QList<QPushButton*> nav_buttons(MainWindow& window) {
    QList<QPushButton*> buttons;
    for (auto* button : window.findChildren<QPushButton*>("navButton")) buttons << button;
    return buttons;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { MessageBox::set_handler(nullptr); }
    void frame_at_start();
    void navigation_and_lock();
    void nav_highlight_follows_the_opened_screen();
    void message_boxes_read_in_every_theme_data();
    void message_boxes_read_in_every_theme();
    void f11_twice_restores_size();
    void status_line_is_replaced_by_readings();
    void runtime_failure_is_logged_and_boxed();
    void theme_title_and_glows();
    void theme_switch_restores_palette();
    void sidebar_stats_after_initial_load();
    void fresh_start_creates_the_store();
    void library_study_button_opens_study_mode();
    void dashboard_buttons_lead_to_their_screens();
    void sign_out_with_unwritable_settings_data();
    void sign_out_with_unwritable_settings();
};

void MainWindowTest::frame_at_start() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    QCOMPARE(window.windowTitle(), QString("kestrova v1.0.0-PRO"));
    const QSize screen_size = window.QWidget::screen()->availableGeometry().size();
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
    QTest::mouseClick(buttons[5], Qt::LeftButton);
    QCOMPARE(window.current_screen(), ScreenIndex::Analytics);
    QVERIFY(buttons[5]->isChecked());
    QVERIFY(!buttons[0]->isChecked());

    QList<MessageBoxRequest> boxes;
    MessageBox::set_handler([&](const MessageBoxRequest& request) {
        boxes << request;
        return QMessageBox::Ok;
    });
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
    const QString active = QStringLiteral("color: %1;").arg(COLORS["nav_active_text"]);
    // Every screen in turn, then back to the first: only the opened one's icon is lit.
    for (int step = 0; step <= buttons.size(); ++step) {
        const int opened = step % static_cast<int>(buttons.size());
        QTest::mouseClick(buttons[opened], Qt::LeftButton);
        QCOMPARE(stack_position(window.current_screen()), opened);
        for (int i = 0; i < icons.size(); ++i) {
            QCOMPARE(icons[i]->styleSheet().startsWith(active), i == opened);
        }
    }
}

void MainWindowTest::message_boxes_read_in_every_theme_data() {
    QTest::addColumn<QString>("theme");
    for (const QString& theme : THEMES.keys()) QTest::newRow(qPrintable(theme)) << theme;
}

void MainWindowTest::message_boxes_read_in_every_theme() {
    QFETCH(QString, theme);
    WindowFixture fixture;
    fixture.window->apply_theme(theme);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Ready to Recall?"),
                    QStringLiteral("Are you ready to test your recall?"),
                    QMessageBox::Yes | QMessageBox::No, fixture.window.get());
    box.ensurePolished();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    label->ensurePolished();
    const QColor text = label->palette().color(QPalette::WindowText);
    const QColor fill = box.palette().color(QPalette::Window);
    QVERIFY2(test::contrast(text, fill) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), fill.name())));
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    yes->ensurePolished();
    const QColor caption = yes->palette().color(QPalette::ButtonText);
    const QColor face = yes->palette().color(QPalette::Button);
    QVERIFY2(test::contrast(caption, face) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(caption.name(), face.name())));
}

void MainWindowTest::f11_twice_restores_size() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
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
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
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
    QCOMPARE(boxes[1],
             "Critical Error:\nboom\n\nSee " + QString::fromStdString(crash_log_path().string()));
    QFile log(QString::fromStdString(crash_log_path().string()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QCOMPARE(text.count("] Runtime Error: boom\n"), 2);
    QVERIFY(text.startsWith("["));
}

void MainWindowTest::theme_title_and_glows() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    auto* title = window.findChild<QLabel*>("windowTitle");
    auto* logo = window.findChild<QLabel*>("sidebarLogo");
    QCOMPARE(title->text(), QString("KESTROVA // COMMAND CENTER"));
    QVERIFY(!logo->graphicsEffect());

    window.apply_theme("Red Cyberpunk");
    QVERIFY(logo->graphicsEffect());
    QVERIFY(title->graphicsEffect());
    QCOMPARE(QString::fromStdString(window.config().general.design), QString("Red Cyberpunk"));

    window.apply_theme("Daylight");
    QVERIFY(!logo->graphicsEffect());
    QVERIFY(!title->graphicsEffect());
    QCOMPARE(title->text(), QString("KESTROVA // DAYLIGHT"));
    // Widgets that restyle themselves are asked to: the title bar takes the new base fill.
    const QString bar_sheet = window.findChild<QWidget*>("titleBar")->styleSheet();
    QVERIFY2(bar_sheet.contains(THEMES.at("Daylight").tokens["obsidian"]), qPrintable(bar_sheet));

    window.apply_theme("No Such Theme");
    QCOMPARE(QString::fromStdString(window.config().general.design), QString("Obsidian"));
    QCOMPARE(window.styleSheet(), get_theme_qss("Obsidian"));
}

void MainWindowTest::theme_switch_restores_palette() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    window.apply_theme("Daylight");
    window.apply_theme("Obsidian");
    const Palette& obsidian = THEMES.at("Obsidian");
    for (const auto& [key, value] : obsidian.tokens) {
        QVERIFY2(COLORS[key] == value, qPrintable(key));
    }
    // The current screen's icon takes the active colour, the others the dim one.
    const auto icons = window.findChildren<QLabel*>("navIcon");
    QVERIFY(icons[0]->styleSheet().contains(COLORS["nav_active_text"]));
    QVERIFY(icons[1]->styleSheet().contains(COLORS["text_dim"]));
}

void MainWindowTest::sidebar_stats_after_initial_load() {
    WindowFixture fixture;
    QStringList texts;
    const auto labels = [&] {
        texts.clear();
        for (auto* label :
             fixture.window->findChild<QWidget*>("statusCard")->findChildren<QLabel*>("sysFont")) {
            texts << label->text();
        }
        return texts;
    };
    QCOMPARE(labels(), (QStringList{"STREAK: 0 DAYS", "DUE: 0 ASSETS", "SCORE: 0"}));
    const auto subject = fixture.db.create_subject("Physics");
    Q_UNUSED(subject);
    fixture.db.create_topic("Physics", "Optics");
    fixture.db.create_card("Physics", "Optics", "Snell", "n1 sin a = n2 sin b", "flashcard");
    fixture.window->_update_sidebar_stats();  // as the initial load does: the XP row exists
    fixture.db.update_habit_progress("review_cards", 1000);  // completes the mission: XP
    fixture.window->_update_sidebar_stats();
    const QString expected_due =
        QString::fromStdString(I18N::get_instance().t("sidebar.due")).replace("{}", "1");
    QTRY_VERIFY(labels().contains(expected_due));
    QVERIFY(!labels().contains("SCORE: 0"));
}

void MainWindowTest::fresh_start_creates_the_store() {
    // The shared store of a first start lands in the data folder at the newest version.
    const auto db_path = get_db_path();
    QVERIFY(!std::filesystem::exists(db_path));
    {
        MainWindow window;
        QVERIFY(std::filesystem::exists(db_path));
        window.close();
    }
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
    QTest::mouseClick(dashboard->findChild<QPushButton*>("initiateButton"), Qt::LeftButton);
    QCOMPARE(window.current_screen(), ScreenIndex::StudyMode);
    window._navigate(ScreenIndex::Dashboard);
    Q_EMIT dashboard->subject_clicked(1, "Biology");
    QCOMPARE(window.current_screen(), ScreenIndex::Library);
    window._navigate(ScreenIndex::Dashboard);
    Q_EMIT dashboard->view_analytics_clicked();
    QCOMPARE(window.current_screen(), ScreenIndex::Analytics);
}

void MainWindowTest::sign_out_with_unwritable_settings_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("temporary file blocked") << "blocked";
    // Permissions do not stop the superuser, who runs some test machines.
    if (geteuid() != 0) QTest::newRow("read-only folder") << "read-only";
}

// A settings file that cannot be written must not end the program at sign-out:
// the user is told, and the window locks as after any sign-out.
void MainWindowTest::sign_out_with_unwritable_settings() {
    QFETCH(QString, fault);
    namespace fs = std::filesystem;
    test::ScopedEnvVar url("SUPABASE_URL", std::nullopt);
    test::ScopedEnvVar key("SUPABASE_ANON_KEY", std::nullopt);
    AppConfig signed_in;
    signed_in.auth.access_token = "stored.access";
    signed_in.auth.refresh_token = "stored-refresh";
    signed_in.auth.user_id = "user-1";
    save_config(signed_in);
    const fs::path file = get_config_path();
    fs::path temporary = file;
    temporary += ".tmp";
    if (fault == "blocked") {
        fs::create_directory(temporary);
        std::ofstream(temporary / "keep") << "x";
    } else {
        fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    SupabaseManager manager(signed_in);
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    window.set_supabase_manager(&manager);
    window.show();
    QList<MessageBoxRequest> boxes;
    MessageBox::set_handler([&](const MessageBoxRequest& request) {
        boxes << request;
        return request.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
    });
    window._navigate(ScreenIndex::Settings);
    auto* settings = static_cast<SettingsView*>(window.screen(ScreenIndex::Settings));
    QTest::mouseClick(settings->security_tab()->logout_button(), Qt::LeftButton);
    if (fault == "read-only") fs::permissions(file.parent_path(), fs::perms::owner_all);
    fs::remove_all(temporary);

    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].title, QString("Sign-Out Not Saved"));
    QCOMPARE(boxes[1].icon, QMessageBox::Warning);
    QVERIFY2(boxes[1].text.contains(QString::fromStdString(file.string())),
             qPrintable(boxes[1].text));
    QCOMPARE(manager.session().access_token, std::string());
    QCOMPARE(window.current_screen(), ScreenIndex::Dashboard);
    QVERIFY(window.login_overlay() && window.login_overlay()->isVisible());
    fs::remove(file);
}

KESTROVA_TEST(MainWindowTest);
#include "test_main_window.moc"
