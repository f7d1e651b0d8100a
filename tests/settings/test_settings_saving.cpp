// Saving and reloading the settings screen: keys of other parts survive a save, the
// restart offer after a theme or language change, the daily XP target in the store,
// reset and refresh, write failures, and secrets that never reach the console.
#include <unistd.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "core/i18n.h"
#include "gui/db/gui_database.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/api_tab.h"
#include "gui/views/settings/general_tab.h"
#include "gui/views/settings/hardcore_tab.h"
#include "gui/views/settings_view.h"
#include "settings/settings_fixture.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::pick;
namespace fs = std::filesystem;

namespace {

// The exact title and text the restart question must carry. restart_offer compares the recorded
// box against these character for character, so any change to the screen's wording has to be made
// here as well.
const QString RESTART_TITLE = QStringLiteral("SYSTEM_RESTART_REQUIRED");
const QString RESTART_TEXT = QStringLiteral(
    "System configuration changed (Theme/Language).\n\nRestart application now to fully apply "
    "visual and linguistic protocols?");

// Clicks the save button the way a user would, so the whole save path runs, message boxes
// included, instead of a save method being called directly.
void save(SettingsView& view) { QTest::mouseClick(view.save_button(), Qt::LeftButton); }

}  // namespace

class SettingsSavingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The language lives in the process-wide I18N instance, so rows that switch to German would
    // otherwise leave every later test running in German.
    void cleanup() { I18N::get_instance().load_language("en"); }
    void keys_of_other_parts_survive();
    void restart_offer_data();
    void restart_offer();
    void xp_target_goes_to_the_store();
    void store_failure_is_ignored();
    void reload_drops_unsaved_edits_data();
    void reload_drops_unsaved_edits();
    void write_failure_keeps_the_edits_data();
    void write_failure_keeps_the_edits();
    void unreadable_file_is_replaced_only_on_yes_data();
    void unreadable_file_is_replaced_only_on_yes();
    void secrets_stay_off_the_console();
};

// The view is built from a default config, and other keys are then written to the file behind its
// back. The token and log level set after construction must still load back, so a save has to
// merge into what is on disk rather than write out the view's startup copy.
void SettingsSavingTest::keys_of_other_parts_survive() {
    test::PrivateHome home;
    test::BoxAnswers boxes;
    save_config(AppConfig{});
    SettingsView view(nullptr, AppConfig{});
    // The sign-in stores its session while the screen is open.
    set_config_value("auth.access_token", "token-from-sign-in");
    set_config_value("daemon.log_level", "DEBUG");
    view.hardcore_tab()->hardcore_toggle()->setChecked(true);
    QSignalSpy changed(&view, &SettingsView::settings_changed);
    save(view);
    // One settings_changed and no message box: a hardcore change is neither a theme nor a language
    // change, so no restart is offered.
    QCOMPARE(changed.size(), 1);
    QVERIFY(boxes.seen.isEmpty());
    const AppConfig stored = load_config();
    QCOMPARE(stored.auth.access_token, std::string("token-from-sign-in"));
    QCOMPARE(stored.daemon.log_level, std::string("DEBUG"));
    QVERIFY(stored.hardcore.enabled);
}

// Each row gives the theme and language to pick, the reply the question box receives, and whether
// a restart question is expected. The first row keeps what a default AppConfig shows and expects
// no question.
void SettingsSavingTest::restart_offer_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("offered");
    QTest::newRow("nothing changed") << "Obsidian"
                                     << "English" << int(QMessageBox::No) << false;
    QTest::newRow("theme, later") << "Daylight"
                                  << "English" << int(QMessageBox::No) << true;
    QTest::newRow("language, later") << "Obsidian"
                                     << "Deutsch" << int(QMessageBox::No) << true;
    QTest::newRow("theme, restart") << "Daylight"
                                    << "English" << int(QMessageBox::Yes) << true;
    // Changing theme and language together must still raise only one question, which the check on
    // boxes.seen.size() below confirms.
    QTest::newRow("both, restart") << "Pinky Pie"
                                   << "Deutsch" << int(QMessageBox::Yes) << true;
}

void SettingsSavingTest::restart_offer() {
    QFETCH(QString, theme);
    QFETCH(QString, language);
    QFETCH(int, answer);
    QFETCH(bool, offered);
    test::PrivateHome home;
    test::BoxAnswers boxes;
    test::RestartRecorder restarts;
    save_config(AppConfig{});
    SettingsView view(nullptr, AppConfig{});
    QSignalSpy changed(&view, &SettingsView::settings_changed);
    QSignalSpy language_changed(&view, &SettingsView::language_changed);

    pick(view.general_tab()->theme_box(), theme);
    pick(view.general_tab()->language_box(), language);
    view.general_tab()->xp_target_spin()->setValue(300);
    // The reply is stored as int in the data column and cast back here.
    boxes.answer = QMessageBox::StandardButton(answer);
    bool stored_before_question = false;
    // Runs while the question is up. It first reads the file to prove the save already happened
    // before asking. It then writes 20 as the XP goal, so afterwards 300 means the screen saved
    // again after the reply and 20 means it did not.
    boxes.during = [&](const MessageBoxRequest&) {
        const AppConfig on_disk = load_config();
        stored_before_question = on_disk.general.design == theme.toStdString() &&
                                 on_disk.gamification.daily_xp_goal == 300;
        // Another edit of the file while the question is up shows whether the screen
        // saves once more after it.
        set_config_value("gamification.daily_xp_goal", 20);
    };
    save(view);

    // Only the Deutsch rows switch language, which gives the expected code below: "de" for them
    // and "en" otherwise.
    const bool switched_language = language != "English";
    const AppConfig stored = load_config();
    QCOMPARE(stored.general.design, theme.toStdString());
    // With no question there is one save and one signal, and the goal is the 300 from the spin
    // box.
    if (!offered) {
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stored.gamification.daily_xp_goal, 300LL);
        return;
    }
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, RESTART_TITLE);
    QCOMPARE(boxes.seen[0].text, RESTART_TEXT);
    QVERIFY(boxes.seen[0].buttons == (QMessageBox::Yes | QMessageBox::No));
    QVERIFY(stored_before_question);
    // On Yes a restart is recorded and no settings_changed is sent. The file keeps the 20 written
    // during the question, and this process stays in English even in the Deutsch row.
    if (answer == QMessageBox::Yes) {
        // The new instance starts from what is on disk; this one does nothing more.
        QCOMPARE(restarts.restarts, 1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(stored.gamification.daily_xp_goal, 20LL);
        QCOMPARE(I18N::get_instance().language(), std::string("en"));
        return;
    }
    // On No the screen saves a second time, so the 20 becomes 300 again. It emits settings_changed
    // once and language_changed only if the language moved, and applies the language live, so the
    // tab label matches the current translation.
    QCOMPARE(restarts.restarts, 0);
    QCOMPARE(stored.gamification.daily_xp_goal, 300LL);  // saved again after the question
    QCOMPARE(changed.size(), 1);
    QCOMPARE(language_changed.size(), switched_language ? 1 : 0);
    QCOMPARE(I18N::get_instance().language(), std::string(switched_language ? "de" : "en"));
    // loaded_theme takes the saved theme; the next save compares against it and finds no change.
    QCOMPARE(view.loaded_theme(), theme.toStdString());
    QCOMPARE(view.tab_button(SettingsView::GeneralPage)->text(),
             QString::fromStdString(I18N::get_instance().t("settings.tabs.general")));
    // The next save has nothing new to offer a restart for.
    save(view);
    // Still one recorded box, so no second question, while changed grows to 2.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(changed.size(), 2);
}

// With a connected database, the goal of 250 must land both in the store and in the config file.
void SettingsSavingTest::xp_target_goes_to_the_store() {
    test::PrivateHome home;
    QTemporaryDir data;
    GUIDatabase db(fs::path(data.path().toStdString()) / "kestrova.db");
    db.connect();
    save_config(AppConfig{});
    SettingsView view(&db, AppConfig{});
    view.general_tab()->xp_target_spin()->setValue(250);
    save(view);
    QCOMPARE(db.get_daily_xp_goal(), 250LL);
    QCOMPARE(load_config().gamification.daily_xp_goal, 250LL);
    db.close();
}

// The database is never connected, so storing the goal fails. The save must still finish: the file
// is written, the signal is sent, no box appears, and only a console line beginning "[Settings]
// Daily XP goal not stored" reports it.
void SettingsSavingTest::store_failure_is_ignored() {
    test::PrivateHome home;
    test::BoxAnswers boxes;
    QTemporaryDir data;
    GUIDatabase db(fs::path(data.path().toStdString()) / "kestrova.db");  // never connected
    save_config(AppConfig{});
    SettingsView view(&db, AppConfig{});
    QSignalSpy changed(&view, &SettingsView::settings_changed);
    view.general_tab()->xp_target_spin()->setValue(70);
    // Capture starts just before the save, so startsWith matches the save's own output first.
    test::ConsoleCapture output;
    save(view);
    QCOMPARE(changed.size(), 1);
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(load_config().gamification.daily_xp_goal, 70LL);
    QVERIFY(
        QString::fromStdString(output.text()).startsWith("[Settings] Daily XP goal not stored"));
}

// Both ways of reloading must throw edits away: the reset button, and refresh when the screen is
// shown again.
void SettingsSavingTest::reload_drops_unsaved_edits_data() {
    QTest::addColumn<bool>("by_reset_button");
    QTest::newRow("reset button") << true;
    QTest::newRow("coming back to the screen") << false;
}

void SettingsSavingTest::reload_drops_unsaved_edits() {
    QFETCH(bool, by_reset_button);
    test::PrivateHome home;
    test::BoxAnswers boxes;
    // The file holds Daylight and an API key. The edits below touch four widgets on three tabs, so
    // the reload is checked across every tab.
    AppConfig prepared;
    prepared.openai.api_key = "sk-kept";
    prepared.general.design = "Daylight";
    save_config(prepared);
    // Raw bytes are taken before any edit; a reload must read the file and never write it.
    const std::string before = test::file_bytes(home.config_file());
    SettingsView view(nullptr, AppConfig{});
    QSignalSpy changed(&view, &SettingsView::settings_changed);
    pick(view.general_tab()->theme_box(), "Red Cyberpunk");
    view.general_tab()->xp_target_spin()->setValue(990);
    view.api_tab()->api_key_edit()->setText("sk-typed");
    view.hardcore_tab()->fullscreen_toggle()->setChecked(true);

    if (by_reset_button) {
        QTest::mouseClick(view.reset_button(), Qt::LeftButton);
    } else {
        view.refresh();
    }
    // Theme comes back as Daylight from the file and the goal as 100, since prepared left it at
    // its default. The key field shows MASK_LENGTH asterisks instead of the key, and fullscreen is
    // off again.
    QCOMPARE(view.general_tab()->theme_box()->currentText(), QString("Daylight"));
    QCOMPARE(view.general_tab()->xp_target_spin()->value(), 100);
    QCOMPARE(view.api_tab()->api_key_edit()->text(), QString(ApiTab::MASK_LENGTH, '*'));
    QVERIFY(!view.hardcore_tab()->fullscreen_toggle()->isChecked());
    QCOMPARE(test::file_bytes(home.config_file()), before);
    QCOMPARE(changed.size(), 0);
    QVERIFY(boxes.seen.isEmpty());
}

void SettingsSavingTest::write_failure_keeps_the_edits_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("temporary file blocked") << "blocked";
    // Permissions do not stop the superuser, who runs some test machines.
    if (geteuid() != 0) QTest::newRow("read-only folder") << "read-only";
}

void SettingsSavingTest::write_failure_keeps_the_edits() {
    QFETCH(QString, fault);
    test::PrivateHome home;
    test::BoxAnswers boxes;
    AppConfig prepared;
    prepared.openai.api_key = "sk-kept";
    save_config(prepared);
    const fs::path file = home.config_file();
    const std::string before = test::file_bytes(file);
    SettingsView view(nullptr, AppConfig{});
    QSignalSpy changed(&view, &SettingsView::settings_changed);
    view.hardcore_tab()->hardcore_toggle()->setChecked(true);
    view.general_tab()->xp_target_spin()->setValue(400);

    fs::path temporary = file;
    temporary += ".tmp";
    // A non-empty directory sits where the config file's name with ".tmp" appended would go, so
    // nothing can be written at that path.
    if (fault == "blocked") {
        fs::create_directory(temporary);
        std::ofstream(temporary / "keep") << "x";
    } else {
        // Read and execute only: no new file can be created in the folder, but the existing file
        // can still be read for the byte comparison.
        fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    save(view);
    // Permissions are restored right after the save, so the second save below and removal of the
    // private home can write there again.
    if (fault == "read-only") fs::permissions(file.parent_path(), fs::perms::owner_all);

    // One critical box titled SAVE_FAILED that names the file path; QVERIFY2 prints the actual
    // text when the path is missing.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("SAVE_FAILED"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QVERIFY2(boxes.seen[0].text.contains(QString::fromStdString(file.string())),
             qPrintable(boxes.seen[0].text));
    QCOMPARE(changed.size(), 0);
    // Nothing half-written, and the user's edits are still on screen.
    QCOMPARE(test::file_bytes(file), before);
    QVERIFY(view.hardcore_tab()->hardcore_toggle()->isChecked());
    QCOMPARE(view.general_tab()->xp_target_spin()->value(), 400);
    // The key saved before the failure still loads, so the failed attempt left the old file whole.
    QCOMPARE(load_config().openai.api_key, std::string("sk-kept"));

    // Once the problem is gone, the same edits save.
    fs::remove_all(temporary);
    save(view);
    QCOMPARE(changed.size(), 1);
    QVERIFY(load_config().hardcore.enabled);
}

void SettingsSavingTest::unreadable_file_is_replaced_only_on_yes_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void SettingsSavingTest::unreadable_file_is_replaced_only_on_yes() {
    QFETCH(bool, replace);
    test::PrivateHome home;
    test::BoxAnswers boxes;
    boxes.answer = replace ? QMessageBox::Yes : QMessageBox::No;
    // The last section header lacks its closing bracket, so the file cannot be parsed.
    const std::string hand_edited = "[general]\ndesign = \"Obsidian\"\n[hardcore\n";
    fs::create_directories(home.config_file().parent_path());
    // Written directly, because save_config would produce a valid file.
    std::ofstream(home.config_file(), std::ios::binary) << hand_edited;
    SettingsView view(nullptr, AppConfig{});
    QSignalSpy changed(&view, &SettingsView::settings_changed);
    view.hardcore_tab()->hardcore_toggle()->setChecked(true);
    save(view);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[0].text, QString("The settings file could not be read. Replace it with "
                                         "the settings shown here?"));
    QVERIFY(boxes.seen[0].buttons == (QMessageBox::Yes | QMessageBox::No));
    // Yes replaces the file with what the screen shows; No leaves the hand-edited bytes alone and
    // keeps the user's toggle on screen.
    QCOMPARE(changed.size(), replace ? 1 : 0);
    if (replace) {
        const CheckedConfig written = load_config_checked();
        // An empty file_error means load_config_checked parsed the file without trouble.
        QCOMPARE(QString::fromStdString(written.file_error), QString());
        QVERIFY(written.config.hardcore.enabled);
        // Readable now: the next save asks nothing.
        save(view);
        QCOMPARE(boxes.seen.size(), 1);
    } else {
        QCOMPARE(test::file_bytes(home.config_file()), hand_edited);
        QVERIFY(view.hardcore_tab()->hardcore_toggle()->isChecked());
    }
}

// The old key is saved while the console is captured, and the new one goes through a save and a
// refresh. Neither the console nor the config file may contain "sk-secret", yet load_config
// returns the new key, so the file does not hold it as plain text.
void SettingsSavingTest::secrets_stay_off_the_console() {
    test::PrivateHome home;
    test::BoxAnswers boxes;
    AppConfig prepared;
    prepared.openai.api_key = "sk-secret-old";
    test::ConsoleCapture output;
    save_config(prepared);
    SettingsView view(nullptr, AppConfig{});
    view.api_tab()->api_key_edit()->setText("sk-secret-new");
    save(view);
    view.refresh();
    QCOMPARE(load_config().openai.api_key, std::string("sk-secret-new"));
    QVERIFY(output.text().find("sk-secret") == std::string::npos);
    QVERIFY(test::file_bytes(home.config_file()).find("sk-secret") == std::string::npos);
    // After refresh the field holds the mask, not the key.
    QVERIFY(view.api_tab()->api_key_edit()->text().startsWith('*'));
}

KESTROVA_TEST(SettingsSavingTest);
#include "test_settings_saving.moc"
