// Settings that change nothing on this system say so under the control, and controls
// that a choice makes meaningless cannot be edited: the gaze threshold while gaze
// tracking is off, a penalty figure the penalty mode does not use.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/alerts_tab.h"
#include "gui/views/settings/api_tab.h"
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

// One row of the note test: which tab to open, how to reach the note, the text it must start with,
// and the controls it covers.
struct NoEffectCase {
    const char* name;
    SettingsView::Tab tab;
    // Plain function pointers, filled with captureless lambdas, let the whole table be a constant
    // array that is built before any view exists.
    QLabel* (*note)(SettingsView&);
    const QString& prefix;
    // The controls the note speaks for; a disabled one keeps its stored value.
    std::vector<QWidget*> (*controls)(SettingsView&);
    // Whether the covered controls stay editable. Blocking switches and the idle timeout are
    // disabled, while the password button, time zone, reminders and messaging keys stay usable.
    bool controls_enabled;
};

const NoEffectCase NO_EFFECT_CASES[] = {
    {"blocking switches", SettingsView::SecurityPage,
     [](SettingsView& v) { return v.security_tab()->blocking_note(); }, NOT_USED_YET,
     [](SettingsView& v) {
         return std::vector<QWidget*>{v.security_tab()->hosts_check(),
                                      v.security_tab()->firewall_check(),
                                      v.security_tab()->process_check()};
     },
     false},
    // The password is still stored (its own test), so its button stays usable.
    {"administrator password", SettingsView::SecurityPage,
     [](SettingsView& v) { return v.security_tab()->password_note(); }, NOT_USED_YET,
     [](SettingsView& v) { return std::vector<QWidget*>{v.security_tab()->password_button()}; },
     true},
    {"idle timeout", SettingsView::AlertsPage,
     [](SettingsView& v) { return v.alerts_tab()->idle_note(); }, NOT_USED_YET,
     [](SettingsView& v) { return std::vector<QWidget*>{v.alerts_tab()->idle_spin()}; }, false},
    // Controls without a key: they keep nothing, and now say so on the screen too.
    {"time zone", SettingsView::GeneralPage,
     [](SettingsView& v) { return v.general_tab()->timezone_note(); }, NOT_USED_YET,
     [](SettingsView& v) { return std::vector<QWidget*>{v.general_tab()->timezone_box()}; }, true},
    {"reminders", SettingsView::AlertsPage,
     [](SettingsView& v) { return v.alerts_tab()->reminder_note(); }, NOT_USED_YET,
     [](SettingsView& v) {
         return std::vector<QWidget*>{v.alerts_tab()->provider_box(),
                                      v.alerts_tab()->reminder_check()};
     },
     true},
    {"messaging keys", SettingsView::ApiPage,
     [](SettingsView& v) { return v.api_tab()->messaging_note(); }, NOT_USED_YET,
     [](SettingsView& v) {
         return std::vector<QWidget*>{v.api_tab()->sendgrid_edit(), v.api_tab()->mailgun_edit()};
     },
     true},
};

}  // namespace

class SettingsEffectsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notes_say_where_nothing_happens_data() {
        QTest::addColumn<int>("row");
        // QTest gets only the row index, and the test looks the case up in NO_EFFECT_CASES by that
        // index.
        for (int row = 0; row < static_cast<int>(std::size(NO_EFFECT_CASES)); ++row) {
            QTest::newRow(NO_EFFECT_CASES[row].name) << row;
        }
    }
    void notes_say_where_nothing_happens() {
        QFETCH(int, row);
        const NoEffectCase& c = NO_EFFECT_CASES[row];
        test::PrivateHome home;
        SettingsView view(nullptr, AppConfig{});
        // The view is sized, shown and exposed before the note is checked, because isVisible is
        // true only for a widget whose window is shown and whose page is current.
        view.resize(1280, 900);
        view.show();
        view.show_tab(c.tab);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QLabel* note = c.note(view);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(c.prefix), qPrintable(note->text()));
        // The note must carry the HELP_TEXT object name, which the test uses to tell a help note
        // from other labels.
        QCOMPARE(note->objectName(), QString::fromLatin1(HELP_TEXT));
        for (QWidget* control : c.controls(view)) {
            QCOMPARE(control->isEnabled(), c.controls_enabled);
        }
    }

    // Only where no taskbar service exists does the switch carry the caption.
    void taskbar_switch_says_windows_only() {
        test::PrivateHome home;
        SettingsView view(nullptr, AppConfig{});
#ifdef Q_OS_WIN
        // On Windows the hardcore tab creates no taskbar note, so the accessor returns null.
        QVERIFY(!view.hardcore_tab()->taskbar_note());
#else
        QLabel* note = view.hardcore_tab()->taskbar_note();
        QVERIFY(note);
        QVERIFY(note->text().startsWith(WINDOWS_ONLY));
        // Elsewhere the caption only warns, and the taskbar switch itself stays editable.
        QVERIFY(view.hardcore_tab()->hide_taskbar_toggle()->isEnabled());
#endif
    }

    void gaze_toggle_enables_the_threshold() {
        test::PrivateHome home;
        AppConfig config;
        config.eyetrack.enabled = false;
        // Gaze tracking is off in the file, so both figures must start disabled.
        save_config(config);
        SettingsView view(nullptr, AppConfig{});
        EyeLinkTab& tab = *view.eye_link_tab();
        // Checks the sensitivity and grace sliders together, because the gaze switch governs both.
        const auto figures_enabled = [&tab](bool enabled) {
            QCOMPARE(tab.sensitivity_slider()->isEnabled(), enabled);
            QCOMPARE(tab.grace_slider()->isEnabled(), enabled);
        };
        figures_enabled(false);
        tab.gaze_toggle()->setChecked(true);
        figures_enabled(true);
        tab.gaze_toggle()->setChecked(false);
        figures_enabled(false);
        // Reset brings back what the file holds, the switch and what it governs.
        tab.gaze_toggle()->setChecked(true);
        // Reset rereads the file, where gaze is off. The switch turns off again and the sliders
        // are disabled again.
        view.reset_button()->click();
        QVERIFY(!tab.gaze_toggle()->isChecked());
        figures_enabled(false);
    }

    void penalty_mode_enables_its_figures_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("score");
        QTest::newRow("both") << QStringLiteral("BOTH") << true << true;
        QTest::newRow("time") << QStringLiteral("TIME") << true << false;
        QTest::newRow("score") << QStringLiteral("SCORE") << false << true;
        QTest::newRow("none") << QStringLiteral("NONE") << false << false;
    }
    void penalty_mode_enables_its_figures() {
        QFETCH(QString, mode);
        QFETCH(bool, time);
        QFETCH(bool, score);
        test::PrivateHome home;
        AppConfig stored;
        // The file holds the mode in lower case, while the box shows it in upper case, for example
        // "time" and TIME.
        stored.eyetrack.penalty_mode = mode.toLower().toStdString();
        // 9 seconds is set in the file so the test can see the seconds survive even when the mode
        // disables their control.
        stored.eyetrack.penalty_seconds = 9;
        save_config(stored);
        SettingsView view(nullptr, AppConfig{});
        EyeLinkTab& tab = *view.eye_link_tab();
        // As loaded from the file, and as picked by the user.
        QCOMPARE(tab.penalty_time_spin()->isEnabled(), time);
        QCOMPARE(tab.penalty_score_spin()->isEnabled(), score);
        // Another mode is picked first, so picking the row's mode is a real change that runs the
        // enabling code. For NONE the detour is BOTH, and for every other mode it is NONE.
        pick(tab.penalty_mode_box(), mode == "NONE" ? "BOTH" : "NONE");
        pick(tab.penalty_mode_box(), mode);
        QCOMPARE(tab.penalty_time_spin()->isEnabled(), time);
        QCOMPARE(tab.penalty_score_spin()->isEnabled(), score);
        // A figure the mode leaves out keeps its value through a save.
        test::BoxAnswers boxes;
        view.save_button()->click();
        // 9LL matches the type QCOMPARE needs for penalty_seconds. Even with TIME disabled, as in
        // the "score" and "none" rows, the stored 9 is written back.
        QCOMPARE(load_config().eyetrack.penalty_seconds, 9LL);
        QCOMPARE(load_config().eyetrack.penalty_mode, mode.toLower().toStdString());
    }
};

KESTROVA_TEST(SettingsEffectsTest);
#include "test_settings_effects.moc"
