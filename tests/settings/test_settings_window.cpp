// The settings screen inside the main window: a save re-themes the running window,
// hands study mode the new peek key and, after a language switch, renames the frame.
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "core/i18n.h"
#include "gui/db/gui_database.h"
#include "gui/kit/styles.h"
#include "gui/shell/main_window.h"
#include "gui/views/settings/general_tab.h"
#include "gui/views/settings_view.h"
#include "gui/views/study_mode_view.h"
#include "settings/settings_fixture.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::pick;

namespace {

struct WindowFixture {
    test::PrivateHome home;
    test::TempFacade store;
    GUIDatabase& db = store.db;
    std::unique_ptr<MainWindow> window;

    WindowFixture() {
        save_config(AppConfig{});
        window = std::make_unique<MainWindow>(&db, AppConfig{});
    }
    ~WindowFixture() { window.reset(); }

    SettingsView& settings() {
        return *qobject_cast<SettingsView*>(window->screen(ScreenIndex::Settings));
    }
};

}  // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void saved_theme_and_peek_key_reach_the_window();
    void language_switch_renames_the_frame();

private:
    Palette saved_colors_;
};

void SettingsWindowTest::init() { saved_colors_ = COLORS; }

void SettingsWindowTest::cleanup() {
    COLORS = saved_colors_;
    I18N::get_instance().load_language("en");
}

void SettingsWindowTest::saved_theme_and_peek_key_reach_the_window() {
    WindowFixture fixture;
    test::BoxAnswers boxes;  // no restart now
    MainWindow& window = *fixture.window;
    QVERIFY(qobject_cast<SettingsView*>(window.screen(ScreenIndex::Settings)));
    window._navigate(ScreenIndex::Settings);
    QCOMPARE(window.study_mode()->_peek_keybind(), QString("alt"));

    pick(fixture.settings().general_tab()->theme_box(), "Daylight");
    pick(fixture.settings().general_tab()->peek_key_box(), "CTRL");
    QTest::mouseClick(fixture.settings().save_button(), Qt::LeftButton);

    QCOMPARE(boxes.titles(), QStringList{"SYSTEM_RESTART_REQUIRED"});
    QCOMPARE(window.config().general.design, std::string("Daylight"));
    QCOMPARE(window.styleSheet(), get_theme_qss("Daylight"));
    for (const char* token : {"obsidian", "accent_blue", "text_main"}) {
        QCOMPARE(COLORS[token], THEMES.at("Daylight")[token]);
    }
    // The screen shows what the file holds.
    QCOMPARE(fixture.settings().general_tab()->theme_box()->currentText(), QString("Daylight"));
    QCOMPARE(window.current_screen(), ScreenIndex::Settings);
    // Study mode takes the saved key when it is next shown.
    window._navigate(ScreenIndex::StudyMode);
    QCOMPARE(window.study_mode()->_peek_keybind(), QString("ctrl"));
    QCOMPARE(window.study_mode()->peek_key(), Qt::Key_Control);
}

void SettingsWindowTest::language_switch_renames_the_frame() {
    WindowFixture fixture;
    test::BoxAnswers boxes;
    MainWindow& window = *fixture.window;
    const auto nav = window.findChildren<QPushButton*>("navButton");
    QCOMPARE(nav[0]->text(), QString::fromStdString(I18N::get_instance().t("nav.dashboard")));
    const QString english = nav[0]->text();

    pick(fixture.settings().general_tab()->language_box(), "Deutsch");
    QTest::mouseClick(fixture.settings().save_button(), Qt::LeftButton);

    QCOMPARE(I18N::get_instance().language(), std::string("de"));
    const QString german = QString::fromStdString(I18N::get_instance().t("nav.dashboard"));
    QVERIFY(german != english);
    QCOMPARE(nav[0]->text(), german);
    QCOMPARE(fixture.settings().tab_button(SettingsView::GeneralPage)->text(),
             QString::fromStdString(I18N::get_instance().t("settings.tabs.general")));
}

KESTROVA_TEST(SettingsWindowTest);
#include "test_settings_window.moc"
