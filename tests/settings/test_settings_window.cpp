// The settings screen inside the main window: a save re-themes the running window,
// hands study mode the new peek key and, after a language switch, renames the frame.
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "core/i18n.h"
#include "gui/db/gui_database.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/shell/main_window.h"
#include "gui/views/settings/alerts_tab.h"
#include "gui/views/settings/calibration_card.h"
#include "gui/views/settings/eye_link_tab.h"
#include "gui/views/settings/general_tab.h"
#include "gui/views/settings_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "settings/settings_fixture.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::pick;

namespace {

// Builds a main window on a temporary database over a config file of defaults. Members are
// destroyed in reverse order, so the window goes before the store and home it uses; the
// destructor's reset does that step explicitly.
struct WindowFixture {
    test::PrivateHome home;
    test::TempFacade store;
    // Bound to the database inside store, which is declared earlier and so already exists.
    GUIDatabase& db = store.db;
    std::unique_ptr<MainWindow> window;

    WindowFixture() {
        save_config(AppConfig{});
        window = std::make_unique<MainWindow>(&db, AppConfig{});
    }
    ~WindowFixture() { window.reset(); }

    // Looked up through the window each time; the dereference relies on the cast succeeding, which
    // the first test checks with QVERIFY.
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
    void saved_study_settings_reach_study_mode();

private:
    Palette saved_colors_;
};

// COLORS is a global palette that a theme save rewrites. Copying it before each test and putting
// it back after keeps Daylight colours out of later tests.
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
    // The default config gives "alt" as the peek key.
    QCOMPARE(window.study_mode()->_peek_keybind(), QString("alt"));

    pick(fixture.settings().general_tab()->theme_box(), "Daylight");
    pick(fixture.settings().general_tab()->peek_key_box(), "CTRL");
    QTest::mouseClick(fixture.settings().save_button(), Qt::LeftButton);

    // The theme change raises exactly one restart question, and the window is still re-themed live
    // afterwards.
    QCOMPARE(boxes.titles(), QStringList{"SYSTEM_RESTART_REQUIRED"});
    QCOMPARE(window.config().general.design, std::string("Daylight"));
    // Both the style sheet and three colour tokens must match the Daylight theme.
    QCOMPARE(window.styleSheet(), get_theme_qss("Daylight"));
    for (const char* token : {"obsidian", "accent_blue", "text_main"}) {
        QCOMPARE(COLORS[token], THEMES.at("Daylight")[token]);
    }
    // The screen shows what the file holds.
    QCOMPARE(fixture.settings().general_tab()->theme_box()->currentText(), QString("Daylight"));
    // Saving does not navigate away from the settings screen.
    QCOMPARE(window.current_screen(), ScreenIndex::Settings);
    // Study mode takes the saved key when it is next shown.
    window._navigate(ScreenIndex::StudyMode);
    // The saved "CTRL" reaches study mode as lower-case "ctrl" and maps to Qt::Key_Control.
    QCOMPARE(window.study_mode()->_peek_keybind(), QString("ctrl"));
    QCOMPARE(window.study_mode()->peek_key(), Qt::Key_Control);
}

void SettingsWindowTest::language_switch_renames_the_frame() {
    WindowFixture fixture;
    test::BoxAnswers boxes;
    MainWindow& window = *fixture.window;
    // The buttons are taken before the switch; checking the same pointers afterwards shows their
    // text changes in place.
    const auto nav = window.findChildren<QPushButton*>("navButton");
    QCOMPARE(nav[0]->text(), QString::fromStdString(I18N::get_instance().t("nav.dashboard")));
    const QString english = nav[0]->text();

    pick(fixture.settings().general_tab()->language_box(), "Deutsch");
    QTest::mouseClick(fixture.settings().save_button(), Qt::LeftButton);

    QCOMPARE(I18N::get_instance().language(), std::string("de"));
    const QString german = QString::fromStdString(I18N::get_instance().t("nav.dashboard"));
    // Without this, the comparison below could pass with no rename at all.
    QVERIFY(german != english);
    QCOMPARE(nav[0]->text(), german);
    QCOMPARE(fixture.settings().tab_button(SettingsView::GeneralPage)->text(),
             QString::fromStdString(I18N::get_instance().t("settings.tabs.general")));
}

// The default duration fills the study tile when study mode is next shown; the
// penalty mode and gaze switch are in the record the next session is planned from.
void SettingsWindowTest::saved_study_settings_reach_study_mode() {
    WindowFixture fixture;
    test::BoxAnswers boxes;
    MainWindow& window = *fixture.window;
    // Shown and exposed, so navigation and the study tile work on a laid-out window.
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window._navigate(ScreenIndex::Settings);
    SettingsView& settings = fixture.settings();
    settings.eye_link_tab()->calibration()->camera_toggle()->setChecked(false);
    settings.alerts_tab()->duration_spin()->setValue(45);
    // "SCORE" picked in the box is stored as "score".
    pick(settings.eye_link_tab()->penalty_mode_box(), "SCORE");
    settings.eye_link_tab()->gaze_toggle()->setChecked(false);
    QTest::mouseClick(settings.save_button(), Qt::LeftButton);
    // None of these edits is a theme or language change, so no box appears.
    QVERIFY(boxes.titles().isEmpty());

    window._navigate(ScreenIndex::StudyMode);
    // The tile shows 45 as text, and the planned config holds the number 45.
    QCOMPARE(window.study_mode()->selection_view()->tile_duration()->value(), QString("45"));
    QCOMPARE(window.study_mode()->selection_view()->current_config().duration, 45);
    QCOMPARE(window.config().eyetrack.penalty_mode, std::string("score"));
    // Turning the gaze toggle off is saved as eyetrack.enabled false.
    QVERIFY(!window.config().eyetrack.enabled);
}

KESTROVA_TEST(SettingsWindowTest);
#include "test_settings_window.moc"
