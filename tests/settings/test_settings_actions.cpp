// The settings screen's own actions: the tab bar, the administrator password, signing
// out, the camera calibration test on a recorded camera, and restyling after a theme
// switch.
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <cmath>

#include "core/i18n.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/calibration_radar.h"
#include "gui/kit/widgets/camera_preview_widget.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/admin_password.h"
#include "gui/views/settings/calibration_card.h"
#include "gui/views/settings/eye_link_tab.h"
#include "gui/views/settings/hardcore_tab.h"
#include "gui/views/settings/password_hashing.h"
#include "gui/views/settings/security_tab.h"
#include "gui/views/settings_view.h"
#include "settings/settings_fixture.h"
#include "support/console_capture.h"
#include "support/test_registry.h"
#include "vision/camera_worker.h"
#include "vision/face_video.h"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

// Fills the password box as a person would, after checking how it asks.
struct PasswordAnswer {
    // The text put into the dialog as if a person had typed it.
    QString typed;
    // The handler returns this value as the dialog's answer, and false stands for cancelling. The
    // "cancelled" row uses it.
    bool confirm = true;
    // Counts how many times the prompt was shown. The password test expects exactly one.
    int asked = 0;

    PasswordAnswer() {
        // The handler receives the real QInputDialog, so its title, label and echo mode can be
        // checked before the dialog is filled.
        AdminPasswordPrompt::set_handler([this](QInputDialog& dialog) {
            ++asked;
            // QCOMPARE returns from the enclosing function when it fails, which needs a void
            // function. The immediately called lambda lets the checks run inside a handler that
            // has to return bool.
            [&] {
                QCOMPARE(dialog.windowTitle(), QString("SECURE_AUTH"));
                QCOMPARE(dialog.labelText(), QString("Enter new sequence:"));
                QCOMPARE(dialog.textEchoMode(), QLineEdit::Password);
            }();
            dialog.setTextValue(typed);
            return confirm;
        });
    }
    // Removes the handler so later tests do not get this scripted answer.
    ~PasswordAnswer() { AdminPasswordPrompt::set_handler(nullptr); }
};

}  // namespace

class SettingsActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tabs_switch_pages();
    void password_is_stored_as_a_hash_data();
    void password_is_stored_as_a_hash();
    void password_hashes_differ_per_use();
    void hashing_wipes_the_clear_text();
    void password_write_failure_is_reported();
    void sign_out_asks_first_data();
    void sign_out_asks_first();
    void theme_switch_restyles();

private:
    // A copy of the global palette taken before each test, because tests here switch themes and
    // change COLORS.
    Palette saved_colors_;
};

void SettingsActionsTest::init() {
    // Each test starts from Obsidian. cleanup puts the palette back, so the Daylight switch in
    // theme_switch_restyles does not leak into later tests.
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void SettingsActionsTest::cleanup() { COLORS = saved_colors_; }

void SettingsActionsTest::tabs_switch_pages() {
    test::PrivateHome home;
    SettingsView view(nullptr, AppConfig{});
    // The keys are listed in the order of the Tab values, because keys[index] is looked up by the
    // same index that selects the button.
    const char* const keys[] = {"settings.tabs.general",  "settings.tabs.eyelink",
                                "settings.tabs.hardcore", "settings.tabs.security",
                                "settings.tabs.alerts",   "settings.tabs.api"};
    QVERIFY(view.tab_button(SettingsView::GeneralPage)->isChecked());
    QCOMPARE(view.pages()->currentIndex(), 0);
    // Clicking in a mixed order means every click leaves a different page than the one before.
    // That shows each button selects its own page wherever the view currently is.
    for (int index : {3, 1, 5, 0, 4, 2}) {
        auto* button = view.tab_button(SettingsView::Tab(index));
        QCOMPARE(button->text(), QString::fromStdString(I18N::get_instance().t(keys[index])));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(view.pages()->currentIndex(), index);
        // Exactly one tab button is checked after each click: the one just clicked.
        for (int other = 0; other < SettingsView::TAB_COUNT; ++other) {
            QCOMPARE(view.tab_button(SettingsView::Tab(other))->isChecked(), other == index);
        }
    }
}

void SettingsActionsTest::password_is_stored_as_a_hash_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("stored");
    QTest::newRow("confirmed") << "c0rrect horse" << true << true;
    QTest::newRow("non-ASCII") << "Heslo-žluťoučký" << true << true;
    QTest::newRow("cancelled") << "c0rrect horse" << false << false;
    // An empty confirmed password stores nothing, just like a cancelled prompt.
    QTest::newRow("empty") << "" << true << false;
}

void SettingsActionsTest::password_is_stored_as_a_hash() {
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(bool, stored);
    test::PrivateHome home;
    test::BoxAnswers boxes;
    PasswordAnswer answer;
    answer.typed = typed;
    answer.confirm = confirm;
    // A stored access token is saved first. The test can then show that writing the hash keeps
    // unrelated keys already in the file.
    AppConfig prepared;
    prepared.auth.access_token = "token";
    save_config(prepared);
    SettingsView view(nullptr, AppConfig{});
    // This edit is never saved. The later check that the file still has fullscreen off shows that
    // storing the password writes only the hash, not other changes pending on the screen.
    view.hardcore_tab()->fullscreen_toggle()->setChecked(true);  // stays unsaved
    QTest::mouseClick(view.security_tab()->password_button(), Qt::LeftButton);
    QCOMPARE(answer.asked, 1);
    // Right after the click, a hashing job is pending only when something will be stored. While it
    // runs, the password button is disabled.
    QCOMPARE(view.password_pending(), stored);
    QCOMPARE(view.security_tab()->password_button()->isEnabled(), !stored);
    // The hash is made off the click, so the test waits up to 30 s for the job to finish and the
    // button to come back.
    QTRY_VERIFY_WITH_TIMEOUT(!view.password_pending(), 30000);
    QVERIFY(view.security_tab()->password_button()->isEnabled());

    const AppConfig after = load_config();
    if (!stored) {
        QVERIFY(after.blocking.admin_password_hash.empty());
        QVERIFY(boxes.seen.isEmpty());
        return;
    }
    const std::string hash = after.blocking.admin_password_hash;
    // rfind with position 0 is a starts-with test: the stored text must begin with the Argon2id
    // prefix.
    QVERIFY2(hash.rfind("$argon2id$", 0) == 0, hash.c_str());
    QVERIFY(verify_admin_password(hash, typed.toStdString()));
    QVERIFY(!verify_admin_password(hash, typed.toStdString() + "x"));
    // The raw file bytes must not contain the typed password anywhere, including the non-ASCII
    // row.
    QVERIFY(test::file_bytes(home.config_file()).find(typed.toStdString()) == std::string::npos);
    QCOMPARE(after.auth.access_token, std::string("token"));
    QVERIFY(!after.hardcore.fullscreen);
    QCOMPARE(view.config().blocking.admin_password_hash, hash);
    // Exactly one box appears, the information box confirming the stored sequence.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("SYSTEM_LINK"));
    QCOMPARE(boxes.seen[0].text, QString("AUTHENTICATION_SEQUENCE_STORED"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
}

// The job's copy of the clear text does not outlive the hashing.
void SettingsActionsTest::hashing_wipes_the_clear_text() {
    std::string clear_text = "s3cret";
    const QString hash = hash_and_wipe_password(clear_text);
    // The string keeps its length of 6 but every character is now zero, while the returned hash
    // still verifies against the original text.
    QCOMPARE(clear_text, std::string(6, '\0'));
    QVERIFY(verify_admin_password(hash.toStdString(), "s3cret"));
}

void SettingsActionsTest::password_hashes_differ_per_use() {
    // Salted: the same password never gives the same text twice.
    const std::string first = hash_admin_password("same");
    const std::string second = hash_admin_password("same");
    QVERIFY(first != second);
    QVERIFY(verify_admin_password(first, "same"));
    QVERIFY(verify_admin_password(second, "same"));
    // An empty or malformed hash must simply fail to verify, so a missing stored hash never
    // accepts a password.
    QVERIFY(!verify_admin_password("", "same"));
    QVERIFY(!verify_admin_password("not a hash", "same"));
}

void SettingsActionsTest::password_write_failure_is_reported() {
    test::PrivateHome home;
    test::BoxAnswers boxes;
    PasswordAnswer answer;
    answer.typed = "secret";
    save_config(AppConfig{});
    const std::string before = test::file_bytes(home.config_file());
    SettingsView view(nullptr, AppConfig{});
    // A non-empty directory is put at config.toml.tmp. The test expects this to make the save
    // fail: a SAVE_FAILED box appears, the file keeps its exact bytes, and the view does not take
    // on the hash.
    fs::path temporary = home.config_file();
    temporary += ".tmp";
    fs::create_directory(temporary);
    std::ofstream(temporary / "keep") << "x";
    QTest::mouseClick(view.security_tab()->password_button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!view.password_pending(), 30000);
    QCOMPARE(boxes.titles(), QStringList{"SAVE_FAILED"});
    QCOMPARE(test::file_bytes(home.config_file()), before);
    QVERIFY(view.config().blocking.admin_password_hash.empty());
}

void SettingsActionsTest::sign_out_asks_first_data() {
    // The button is kept as an int in the data table and turned back into a StandardButton at the
    // line that sets the answer.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("requests");
    QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
    QTest::newRow("no") << int(QMessageBox::No) << 0;
}

void SettingsActionsTest::sign_out_asks_first() {
    QFETCH(int, answer);
    QFETCH(int, requests);
    test::PrivateHome home;
    test::BoxAnswers boxes;
    boxes.answer = QMessageBox::StandardButton(answer);
    SettingsView view(nullptr, AppConfig{});
    // Counts logout_requested emissions. Yes gives one, and No gives none, after the same
    // confirmation box.
    QSignalSpy logout(&view, &SettingsView::logout_requested);
    QTest::mouseClick(view.security_tab()->logout_button(), Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("TERMINATE_SESSION"));
    QCOMPARE(boxes.seen[0].text,
             QString("Are you sure you want to terminate your session and logout?"));
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(logout.size(), requests);
}

void SettingsActionsTest::theme_switch_restyles() {
    test::PrivateHome home;
    SettingsView view(nullptr, AppConfig{});
    // The theme changes after the view is built, so update_theme must restyle widgets that already
    // exist.
    activate_theme("Daylight");
    view.update_theme();
    // The lockdown warning is tinted from Daylight's danger colour #D70015.
    const QString warning = view.hardcore_tab()->warning_card()->styleSheet();
    // 215, 0, 21 is #D70015. The alphas 26 and 77 out of 255 are 10% and 30% rounded up from 25.5
    // and 76.5.
    QVERIFY2(warning.contains("rgba(215, 0, 21, 26)"), qPrintable(warning));
    QVERIFY2(warning.contains("rgba(215, 0, 21, 77)"), qPrintable(warning));
    QVERIFY(view.styleSheet().contains(COLORS["accent_blue"]));
    // The old Obsidian accent must be gone from the view's style sheet, not just joined by the new
    // one.
    QVERIFY(!view.styleSheet().contains(THEMES.at("Obsidian")["accent_blue"]));
}

KESTROVA_TEST(SettingsActionsTest);

class SettingsCameraTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Loads English so button and preview texts such as INITIALIZE_TEST compare as written.
    void init() { I18N::get_instance().load_language("en"); }
    void test_feeds_the_radar();
    void disabled_camera_never_feeds_the_radar();

private:
    // Writes 10 copies of the face picture as a video in dir_ and returns its path. The camera
    // tests hand this path to KESTROVA_CAMERA_VIDEO.
    std::string face_video(const char* name) {
        return test::write_video(dir_.path().toStdString(), name,
                                 std::vector<cv::Mat>(10, test::face_picture()));
    }
    QTemporaryDir dir_;
};

void SettingsCameraTest::test_feeds_the_radar() {
    test::PrivateHome home;
    save_config(AppConfig{});
    // The test expects the camera to play this recorded video, so a face is always in view.
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("settings"));
    SettingsView view(nullptr, AppConfig{});
    CalibrationCard* card = view.eye_link_tab()->calibration();
    QCOMPARE(card->test_button()->text(), QString("INITIALIZE_TEST"));
    QVERIFY(!card->test_running());
    QVERIFY(!card->radar()->detected());
    // Each tracking_update carries x as argument 0 and y as argument 1. The radar is compared
    // against the last one.
    QSignalSpy updates(card->preview(), &CameraPreviewWidget::tracking_update);

    QTest::mouseClick(card->test_button(), Qt::LeftButton);
    QVERIFY(card->test_running());
    // The worker uses camera 0, the index in a default configuration.
    QCOMPARE(card->preview()->camera_worker()->camera_index, 0);
    QCOMPARE(card->test_button()->text(), QString("TERMINATE_TEST"));
    QTRY_VERIFY_WITH_TIMEOUT(card->radar()->detected(), 30000);
    // The radar shows the last position the preview reported: the mirrored face sits
    // a little right of the centre and well above it.
    const QList<QVariant> last = updates.last();
    QCOMPARE(card->radar()->target_x(), last.at(0).toDouble());
    QCOMPARE(card->radar()->target_y(), last.at(1).toDouble());
    // A face right of the centre and above it gives x between 0 and 0.3 and y below -0.4.
    QVERIFY(card->radar()->target_x() > 0.0 && card->radar()->target_x() < 0.3);
    QVERIFY(card->radar()->target_y() < -0.4);

    // Leaving the screen does not end the test; the button does.
    view.refresh();
    QVERIFY(card->test_running());
    QTest::mouseClick(card->test_button(), Qt::LeftButton);
    QVERIFY(!card->test_running());
    QCOMPARE(card->test_button()->text(), QString("INITIALIZE_TEST"));
    // Once stopped, the preview shows PREVIEW_STOPPED instead of the last frame.
    QCOMPARE(card->preview()->text(), QString("PREVIEW_STOPPED"));
}

void SettingsCameraTest::disabled_camera_never_feeds_the_radar() {
    test::PrivateHome home;
    AppConfig prepared;
    // The camera is switched off in the file, while the view itself is given a default
    // configuration.
    prepared.eyetrack.camera_enabled = false;
    save_config(prepared);
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("disabled"));
    SettingsView view(nullptr, AppConfig{});
    CalibrationCard* card = view.eye_link_tab()->calibration();
    // Captures console output from the click onward, so the worker's refusal message can be
    // compared exactly.
    test::ConsoleCapture output;
    QTest::mouseClick(card->test_button(), Qt::LeftButton);
    // With the camera disabled, the worker ends on its own instead of delivering frames.
    QTRY_VERIFY_WITH_TIMEOUT(card->preview()->camera_worker()->isFinished(), 30000);
    QCOMPARE(output.text(), std::string("Camera is globally disabled in config.\n"));
    QVERIFY(!card->radar()->detected());
    // No frame ever arrives, so the preview keeps its starting text and the radar never detects
    // anything.
    QCOMPARE(card->preview()->text(), QString("INITIALIZING..."));
    // The second click still ends the test the button started, even though the worker has already
    // finished.
    QTest::mouseClick(card->test_button(), Qt::LeftButton);
    QVERIFY(!card->test_running());
}

KESTROVA_TEST(SettingsCameraTest);
#include "test_settings_actions.moc"
