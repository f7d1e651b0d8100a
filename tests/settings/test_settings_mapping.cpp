// Every control of the settings screen against its configuration key: what it shows
// for a stored value, and what the file holds after the user edits it (or leaves it)
// and saves. The file is read back after each save.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <iterator>

#include "core/i18n.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/alerts_tab.h"
#include "gui/views/settings/api_tab.h"
#include "gui/views/settings/calibration_card.h"
#include "gui/views/settings/eye_link_tab.h"
#include "gui/views/settings/general_tab.h"
#include "gui/views/settings/hardcore_tab.h"
#include "gui/views/settings/security_tab.h"
#include "gui/views/settings/settings_parts.h"
#include "gui/views/settings_view.h"
#include "settings/settings_fixture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::pick;

namespace {

using V = SettingsView;

// One control checked against its key. Each hook is a plain function, so CASES can be a constant
// table, and round_trip runs the four hooks in the order listed.
struct MappingCase {
    const char* name;
    void (*prepare)(AppConfig&);  // the value in the file before the screen opens
    void (*check)(V&);            // what the screen shows for it
    void (*edit)(V&);             // what the user changes (may change nothing)
    void (*expect)(AppConfig&);   // the file after saving, from the prepared one
};

// As a prepare hook, nothing leaves the default configuration in the file. As an expect hook, it
// means the save must leave the file exactly as prepared.
void nothing(AppConfig&) {}
// The edit used by cases that only check what an untouched control writes back.
void no_edit(V&) {}

// A stored key is shown as MASK_LENGTH asterisks whatever its real length, so the mask does not
// reveal how long the key is.
QString mask() { return QString(ApiTab::MASK_LENGTH, QLatin1Char('*')); }

// clang-format off
const MappingCase CASES[] = {
    // General
    {"data folder is shown only",
     [](AppConfig& c) { c.general.data_dir = "/srv/study"; },
     [](V& v) { QCOMPARE(v.general_tab()->data_dir_edit()->text(), QString("/srv/study"));
                // The field is read-only for the user. The edit below changes its text in code,
                // and the expected file still keeps /srv/study, so the shown text is never saved.
                QVERIFY(v.general_tab()->data_dir_edit()->isReadOnly()); },
     [](V& v) { v.general_tab()->data_dir_edit()->setText("/elsewhere"); },
     nothing},
    {"theme",
     [](AppConfig& c) { c.general.design = "Cyber Forest"; },
     [](V& v) { QCOMPARE(v.general_tab()->theme_box()->currentText(), QString("Cyber Forest")); },
     [](V& v) { pick(v.general_tab()->theme_box(), "The Office"); },
     [](AppConfig& c) { c.general.design = "The Office"; }},
    {"unknown theme shows the first",
     [](AppConfig& c) { c.general.design = "Neon"; },
     [](V& v) { QCOMPARE(v.general_tab()->theme_box()->currentIndex(), 0);
                // A design name the box does not know falls back to index 0, Obsidian, and saving
                // without an edit writes Obsidian into the file.
                QCOMPARE(v.general_tab()->theme_box()->currentText(), QString("Obsidian")); },
     no_edit,
     [](AppConfig& c) { c.general.design = "Obsidian"; }},
    {"language",
     [](AppConfig& c) { c.general.language = "fr"; },
     [](V& v) { QCOMPARE(v.general_tab()->language_box()->currentText(), QString("Français")); },
     [](V& v) { pick(v.general_tab()->language_box(), "日本語"); },
     [](AppConfig& c) { c.general.language = "ja"; }},
    {"start maximised",
     [](AppConfig& c) { c.general.maximize_on_startup = true; },
     [](V& v) { QVERIFY(v.general_tab()->maximize_toggle()->isChecked()); },
     [](V& v) { v.general_tab()->maximize_toggle()->setChecked(false); },
     [](AppConfig& c) { c.general.maximize_on_startup = false; }},
    {"peek key",
     [](AppConfig& c) { c.general.peek_keybind = "shift"; },
     [](V& v) { QCOMPARE(v.general_tab()->peek_key_box()->currentText(), QString("SHIFT")); },
     [](V& v) { pick(v.general_tab()->peek_key_box(), "CTRL"); },
     [](AppConfig& c) { c.general.peek_keybind = "ctrl"; }},
    {"daily XP target",
     [](AppConfig& c) { c.gamification.daily_xp_goal = 250; },
     [](V& v) { QCOMPARE(v.general_tab()->xp_target_spin()->value(), 250); },
     [](V& v) { v.general_tab()->xp_target_spin()->setValue(500); },
     [](AppConfig& c) { c.gamification.daily_xp_goal = 500; }},
    {"daily XP target below the minimum",
     [](AppConfig& c) { c.gamification.daily_xp_goal = 5; },
     [](V& v) { QCOMPARE(v.general_tab()->xp_target_spin()->value(), 10); },
     no_edit,
     [](AppConfig& c) { c.gamification.daily_xp_goal = 10; }},
    // Eye link
    {"global camera switch",
     [](AppConfig& c) { c.eyetrack.camera_enabled = false; },
     [](V& v) { QVERIFY(!v.eye_link_tab()->calibration()->camera_toggle()->isChecked()); },
     [](V& v) { v.eye_link_tab()->calibration()->camera_toggle()->setChecked(true); },
     [](AppConfig& c) { c.eyetrack.camera_enabled = true; }},
    {"camera by position",
     [](AppConfig& c) { c.eyetrack.camera_index = 2; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->calibration()->camera_box()->currentText(), QString("CAMERA_2")); },
     [](V& v) { pick(v.eye_link_tab()->calibration()->camera_box(), "CAMERA_3"); },
     [](AppConfig& c) { c.eyetrack.camera_index = 3; }},
    {"gaze switch",
     [](AppConfig& c) { c.eyetrack.enabled = false; },
     [](V& v) { QVERIFY(!v.eye_link_tab()->gaze_toggle()->isChecked()); },
     [](V& v) { v.eye_link_tab()->gaze_toggle()->setChecked(true); },
     [](AppConfig& c) { c.eyetrack.enabled = true; }},
    {"sensitivity in tenths",
     [](AppConfig& c) { c.eyetrack.distraction_threshold_seconds = 2.0; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->sensitivity_slider()->value(), 20); },
     [](V& v) { v.eye_link_tab()->sensitivity_slider()->setValue(35); },
     [](AppConfig& c) { c.eyetrack.distraction_threshold_seconds = 3.5; }},
    {"sensitivity between whole seconds",
     [](AppConfig& c) { c.eyetrack.distraction_threshold_seconds = 2.3; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->sensitivity_slider()->value(), 23); },
     no_edit,
     nothing},
    {"sensitivity beyond the slider",
     [](AppConfig& c) { c.eyetrack.distraction_threshold_seconds = 1e12; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->sensitivity_slider()->value(), 50); },
     no_edit,
     [](AppConfig& c) { c.eyetrack.distraction_threshold_seconds = 5.0; }},
    {"grace period drops hundredths",
     [](AppConfig& c) { c.eyetrack.grace_period_seconds = 0.55; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->grace_slider()->value(), 5); },
     no_edit,
     [](AppConfig& c) { c.eyetrack.grace_period_seconds = 0.5; }},
    {"grace period set to none",
     [](AppConfig& c) { c.eyetrack.grace_period_seconds = 1.2; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->grace_slider()->value(), 12); },
     [](V& v) { v.eye_link_tab()->grace_slider()->setValue(0); },
     [](AppConfig& c) { c.eyetrack.grace_period_seconds = 0.0; }},
    {"penalty mode",
     [](AppConfig& c) { c.eyetrack.penalty_mode = "score"; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->penalty_mode_box()->currentText(), QString("SCORE")); },
     [](V& v) { pick(v.eye_link_tab()->penalty_mode_box(), "NONE"); },
     [](AppConfig& c) { c.eyetrack.penalty_mode = "none"; }},
    {"unknown penalty mode keeps the entry",
     [](AppConfig& c) { c.eyetrack.penalty_mode = "harsh"; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->penalty_mode_box()->currentText(), QString("BOTH")); },
     no_edit,
     [](AppConfig& c) { c.eyetrack.penalty_mode = "both"; }},
    {"penalty seconds",
     [](AppConfig& c) { c.eyetrack.penalty_seconds = 12; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->penalty_time_spin()->value(), 12);
                // The spin box shows seconds with an "s" suffix, so 12 reads as "12s".
                QCOMPARE(v.eye_link_tab()->penalty_time_spin()->text(), QString("12s")); },
     [](V& v) { v.eye_link_tab()->penalty_time_spin()->setValue(60); },
     [](AppConfig& c) { c.eyetrack.penalty_seconds = 60; }},
    {"penalty percent shown whole",
     [](AppConfig& c) { c.eyetrack.penalty_percent = 2.7; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->penalty_score_spin()->text(), QString("2%")); },
     no_edit,
     [](AppConfig& c) { c.eyetrack.penalty_percent = 2.0; }},
    {"penalty percent",
     [](AppConfig& c) { c.eyetrack.penalty_percent = 7.0; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->penalty_score_spin()->value(), 7); },
     [](V& v) { v.eye_link_tab()->penalty_score_spin()->setValue(40); },
     [](AppConfig& c) { c.eyetrack.penalty_percent = 40.0; }},
    {"overlay message",
     [](AppConfig& c) { c.eyetrack.overlay_message = "EYES UP"; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->overlay_message_edit()->text(), QString("EYES UP")); },
     [](V& v) { v.eye_link_tab()->overlay_message_edit()->setText("Zurück zum Text!"); },
     [](AppConfig& c) { c.eyetrack.overlay_message = "Zurück zum Text!"; }},
    {"overlay colour",
     [](AppConfig& c) { c.eyetrack.overlay_color = "yellow"; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->overlay_color_box()->currentText(), QString("YELLOW")); },
     [](V& v) { pick(v.eye_link_tab()->overlay_color_box(), "ORANGE"); },
     [](AppConfig& c) { c.eyetrack.overlay_color = "orange"; }},
    {"unknown overlay colour keeps the entry",
     [](AppConfig& c) { c.eyetrack.overlay_color = "blue"; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->overlay_color_box()->currentText(), QString("RED")); },
     no_edit,
     [](AppConfig& c) { c.eyetrack.overlay_color = "red"; }},
    {"flashing warning",
     [](AppConfig& c) { c.eyetrack.enable_flashing = false; },
     [](V& v) { QVERIFY(!v.eye_link_tab()->flashing_toggle()->isChecked()); },
     [](V& v) { v.eye_link_tab()->flashing_toggle()->setChecked(true); },
     [](AppConfig& c) { c.eyetrack.enable_flashing = true; }},
    {"show overlay",
     [](AppConfig& c) { c.eyetrack.show_overlay = false; },
     [](V& v) { QVERIFY(!v.eye_link_tab()->show_overlay_toggle()->isChecked()); },
     [](V& v) { v.eye_link_tab()->show_overlay_toggle()->setChecked(true); },
     [](AppConfig& c) { c.eyetrack.show_overlay = true; }},
    {"overlay opacity in percent",
     [](AppConfig& c) { c.eyetrack.overlay_opacity = 0.45; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->overlay_opacity_slider()->value(), 45); },
     [](V& v) { v.eye_link_tab()->overlay_opacity_slider()->setValue(80); },
     [](AppConfig& c) { c.eyetrack.overlay_opacity = 0.8; }},
    {"overlay opacity too faint is shown at the lowest and kept untouched",
     [](AppConfig& c) { c.eyetrack.overlay_opacity = 0.05; },
     [](V& v) { QCOMPARE(v.eye_link_tab()->overlay_opacity_slider()->value(), 30); },
     no_edit,
     nothing},
    // Hardcore
    {"hardcore mode",
     [](AppConfig& c) { c.hardcore.enabled = true; },
     [](V& v) { QVERIFY(v.hardcore_tab()->hardcore_toggle()->isChecked()); },
     [](V& v) { v.hardcore_tab()->hardcore_toggle()->setChecked(false); },
     [](AppConfig& c) { c.hardcore.enabled = false; }},
    {"block alt tab",
     [](AppConfig& c) { c.hardcore.block_alt_tab = false; },
     [](V& v) { QVERIFY(!v.hardcore_tab()->block_alt_tab_toggle()->isChecked()); },
     [](V& v) { v.hardcore_tab()->block_alt_tab_toggle()->setChecked(true); },
     [](AppConfig& c) { c.hardcore.block_alt_tab = true; }},
    {"always on top",
     [](AppConfig& c) { c.hardcore.always_on_top = false; },
     [](V& v) { QVERIFY(!v.hardcore_tab()->always_on_top_toggle()->isChecked()); },
     [](V& v) { v.hardcore_tab()->always_on_top_toggle()->setChecked(true); },
     [](AppConfig& c) { c.hardcore.always_on_top = true; }},
    {"fullscreen",
     [](AppConfig& c) { c.hardcore.fullscreen = true; },
     [](V& v) { QVERIFY(v.hardcore_tab()->fullscreen_toggle()->isChecked()); },
     [](V& v) { v.hardcore_tab()->fullscreen_toggle()->setChecked(false); },
     [](AppConfig& c) { c.hardcore.fullscreen = false; }},
    {"hide taskbar",
     [](AppConfig& c) { c.hardcore.hide_taskbar = true; },
     [](V& v) { QVERIFY(v.hardcore_tab()->hide_taskbar_toggle()->isChecked()); },
     [](V& v) { v.hardcore_tab()->hide_taskbar_toggle()->setChecked(false); },
     [](AppConfig& c) { c.hardcore.hide_taskbar = false; }},
    // Security
    {"hosts blocking",
     [](AppConfig& c) { c.blocking.enable_hosts_blocking = false; },
     [](V& v) { QVERIFY(!v.security_tab()->hosts_check()->isChecked()); },
     [](V& v) { v.security_tab()->hosts_check()->setChecked(true); },
     [](AppConfig& c) { c.blocking.enable_hosts_blocking = true; }},
    {"firewall blocking",
     [](AppConfig& c) { c.blocking.enable_firewall_blocking = false; },
     [](V& v) { QVERIFY(!v.security_tab()->firewall_check()->isChecked()); },
     [](V& v) { v.security_tab()->firewall_check()->setChecked(true); },
     [](AppConfig& c) { c.blocking.enable_firewall_blocking = true; }},
    {"process termination",
     [](AppConfig& c) { c.blocking.enable_process_killing = true; },
     [](V& v) { QVERIFY(v.security_tab()->process_check()->isChecked()); },
     [](V& v) { v.security_tab()->process_check()->setChecked(false); },
     [](AppConfig& c) { c.blocking.enable_process_killing = false; }},
    // Alerts
    {"default duration",
     [](AppConfig& c) { c.timer.default_duration_minutes = 45; },
     [](V& v) { QCOMPARE(v.alerts_tab()->duration_spin()->value(), 45); },
     [](V& v) { v.alerts_tab()->duration_spin()->setValue(60); },
     [](AppConfig& c) { c.timer.default_duration_minutes = 60; }},
    {"default duration held within the study tile",
     [](AppConfig& c) { c.timer.default_duration_minutes = 3; },
     [](V& v) { QCOMPARE(v.alerts_tab()->duration_spin()->value(), 5); },
     no_edit,
     [](AppConfig& c) { c.timer.default_duration_minutes = 5; }},
    {"default duration above 99",
     [](AppConfig& c) { c.timer.default_duration_minutes = 110; },
     [](V& v) { QCOMPARE(v.alerts_tab()->duration_spin()->value(), 110); },
     [](V& v) { v.alerts_tab()->duration_spin()->setValue(500); },
     [](AppConfig& c) { c.timer.default_duration_minutes = 120; }},
    {"idle timeout untouched keeps its seconds",
     [](AppConfig& c) { c.timer.idle_threshold_seconds = 150; },
     [](V& v) { QCOMPARE(v.alerts_tab()->idle_spin()->value(), 2); },
     no_edit,
     nothing},
    {"idle timeout in minutes",
     [](AppConfig& c) { c.timer.idle_threshold_seconds = 120; },
     [](V& v) { QCOMPARE(v.alerts_tab()->idle_spin()->value(), 2); },
     [](V& v) { v.alerts_tab()->idle_spin()->setValue(5); },
     [](AppConfig& c) { c.timer.idle_threshold_seconds = 300; }},
    {"e-mail address",
     [](AppConfig& c) { c.email.address = "me@example.org"; },
     [](V& v) { QCOMPARE(v.alerts_tab()->email_edit()->text(), QString("me@example.org")); },
     [](V& v) { v.alerts_tab()->email_edit()->setText("  coach@example.org "); },
     [](AppConfig& c) { c.email.address = "coach@example.org"; }},
    {"no e-mail address",
     nothing,
     [](V& v) { QVERIFY(v.alerts_tab()->email_edit()->text().isEmpty()); },
     no_edit,
     nothing},
    // API
    {"configured key is masked and kept",
     [](AppConfig& c) { c.openai.api_key = "sk-old"; },
     [](V& v) { QCOMPARE(v.api_tab()->api_key_edit()->text(), mask());
                // A stored key is never shown. The field holds only the mask and echoes it as a
                // password. Saving while the mask is still there, or after clearing it, keeps
                // sk-old, and only typed text replaces the key.
                QCOMPARE(v.api_tab()->api_key_edit()->echoMode(), QLineEdit::Password); },
     no_edit,
     nothing},
    {"typed key replaces the old one",
     [](AppConfig& c) { c.openai.api_key = "sk-old"; },
     [](V& v) { QCOMPARE(v.api_tab()->api_key_edit()->text(), mask()); },
     [](V& v) { v.api_tab()->api_key_edit()->setText("sk-new"); },
     [](AppConfig& c) { c.openai.api_key = "sk-new"; }},
    {"emptied key keeps the old one",
     [](AppConfig& c) { c.openai.api_key = "sk-old"; },
     [](V& v) { QCOMPARE(v.api_tab()->api_key_edit()->text(), mask()); },
     [](V& v) { v.api_tab()->api_key_edit()->clear(); },
     nothing},
    {"first key",
     nothing,
     [](V& v) { QVERIFY(v.api_tab()->api_key_edit()->text().isEmpty()); },
     [](V& v) { v.api_tab()->api_key_edit()->setText("sk-first"); },
     [](AppConfig& c) { c.openai.api_key = "sk-first"; }},
    {"model",
     [](AppConfig& c) { c.openai.model = "gpt-3.5-turbo"; },
     [](V& v) { QCOMPARE(v.api_tab()->model_box()->currentText(), QString("gpt-3.5-turbo")); },
     [](V& v) { pick(v.api_tab()->model_box(), "gpt-4-turbo"); },
     [](AppConfig& c) { c.openai.model = "gpt-4-turbo"; }},
    {"model of the file outside the list",
     [](AppConfig& c) { c.openai.model = "gpt-4o-mini"; },
     [](V& v) { QCOMPARE(v.api_tab()->model_box()->currentText(), QString("gpt-4o-mini"));
                // A model outside the list is shown as the current text but is not counted among
                // the 4 listed models, and saving keeps it unchanged.
                QCOMPARE(v.api_tab()->model_box()->count(), 4); },
     no_edit,
     nothing},
    // Controls without a key
    {"unbound controls store nothing",
     [](AppConfig& c) { c.general.timezone = "Europe/Prague"; c.email.provider = "mailgun";
                        // Non-default values are put in the file for controls that have no key.
                        // After the user edits every one of them, the file must still hold exactly
                        // these values.
                        c.email.sendgrid.api_key = "sg-kept"; c.email.mailgun.api_key = "mg-kept"; },
     [](V& v) { for (QWidget* control : std::initializer_list<QWidget*>{
                    v.general_tab()->timezone_box(), v.alerts_tab()->provider_box(),
                    v.alerts_tab()->reminder_check(), v.api_tab()->sendgrid_edit(),
                    v.api_tab()->mailgun_edit()}) {
                    // Each of these controls carries the shared tooltip saying it is not stored.
                    QCOMPARE(control->toolTip(), UNBOUND_TOOLTIP);
                }
                // The SendGrid field starts empty even though the file holds sg-kept, so the
                // stored key is not shown there.
                QVERIFY(v.api_tab()->sendgrid_edit()->text().isEmpty()); },
     [](V& v) { pick(v.general_tab()->timezone_box(), "US/PACIFIC");
                // Each of these edits would change a stored value if the control were bound to
                // one.
                pick(v.alerts_tab()->provider_box(), "SENDGRID");
                v.alerts_tab()->reminder_check()->setChecked(true);
                v.api_tab()->sendgrid_edit()->setText("sg-typed");
                v.api_tab()->mailgun_edit()->setText("mg-typed"); },
     nothing},
};
// clang-format on

}  // namespace

class SettingsMappingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Switches back to English after each row, so a case that saves another language does not
    // leave later rows or tests on it.
    void cleanup() { I18N::get_instance().load_language("en"); }
    void round_trip_data();
    void round_trip();
};

void SettingsMappingTest::round_trip_data() {
    // QTest gets only the row index, and round_trip looks the case up in CASES by that index.
    QTest::addColumn<int>("row");
    for (int row = 0; row < static_cast<int>(std::size(CASES)); ++row) {
        QTest::newRow(CASES[row].name) << row;
    }
}

void SettingsMappingTest::round_trip() {
    QFETCH(int, row);
    const MappingCase& c = CASES[row];
    test::PrivateHome home;
    test::BoxAnswers boxes;  // a restart offer is declined
    // Counts restarts instead of quitting. Each save must end with none, since any restart offer
    // is declined.
    test::RestartRecorder restarts;
    AppConfig prepared;
    // The case changes a default configuration, which is saved to the private home before the
    // screen opens.
    c.prepare(prepared);
    save_config(prepared);

    // The view gets a default configuration, so what check sees must have come from the saved
    // file.
    SettingsView view(nullptr, AppConfig{});
    c.check(view);
    // A failing QCOMPARE inside a case hook returns only from that lambda, so round_trip checks
    // for the failure itself and stops before saving.
    if (QTest::currentTestFailed()) return;
    c.edit(view);
    if (QTest::currentTestFailed()) return;
    QTest::mouseClick(view.save_button(), Qt::LeftButton);

    // The titles of all boxes are printed if a save failed.
    QVERIFY2(!boxes.titles().contains("SAVE_FAILED"), qPrintable(boxes.titles().join(", ")));
    QCOMPARE(restarts.restarts, 0);
    // The expected file is the prepared one with only the case's expect applied. For "sensitivity
    // in tenths", 2.0 seconds shows as 20, the edit sets 35, and the file must hold 3.5. For "idle
    // timeout untouched keeps its seconds", 150 seconds shows as 2 minutes, and since the spin is
    // never touched the file keeps 150.
    AppConfig expected = prepared;
    c.expect(expected);
    const AppConfig stored = load_config();
    // On a mismatch, config_difference lists each differing key as "key: expected -> actual".
    QVERIFY2(stored == expected, qPrintable(test::config_difference(expected, stored)));
    // What the screen shows after the save is what the file holds.
    QVERIFY(view.config() == stored);
}

KESTROVA_TEST(SettingsMappingTest);
#include "test_settings_mapping.moc"
