// Settings as a user changes them: a light theme and another language chosen with
// the mouse, saved, the program restarted from the box it offers; it comes back in
// that theme and language, still signed in.
#include <QFile>
#include <QTest>

#include "journeys/headless_browser.h"
#include "journeys/journey_program.h"
#include "support/test_registry.h"

using namespace kestrova::test;

class SettingsJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Signs up through a headless Chromium, switches to the Daylight theme and German, accepts the
    // restart offer, and then checks the restarted process on screen, in its log and in its config
    // file.
    void theme_and_language_survive_a_restart() {
        JourneyProgram program(QStringLiteral("settings"));
        RecordsOnFailure records(program);
        // The returned value is handed on to sign_in_through_browser with the browser, which the
        // code pairs with the program's home.
        const QString opened = install_recording_browser(program.home());
        HeadlessBrowser browser(program.home() + QStringLiteral("/chromium"));
        QVERIFY2(browser.ready(), "Chromium did not start");
        QVERIFY(program.start());
        // The result is empty on success; otherwise it holds the message the verify below prints.
        const auto signed_up = sign_in_through_browser(program, browser, opened, "signup");
        QVERIFY2(!signed_up, signed_up ? signed_up->c_str() : "");

        QVERIFY(program.click(labelled("Settings")));
        QVERIFY2(program.choose(labelled("Theme"), "Daylight"), "no Daylight theme to choose");
        QVERIFY2(program.choose(labelled("Language"), "Deutsch"), "no German to choose");
        QVERIFY(program.click(labelled("Save settings")));
        QVERIFY2(program.find(showing_part("System configuration changed").in_box()),
                 "no offer to restart");
        // Taken before clicking Yes, so the wait below can tell the restarted process from the one
        // that offered the restart.
        const auto first_pid = program.answering_pid();
        QVERIFY(program.click(showing("&Yes").in_box()));

        QVERIFY2(JourneyProgram::wait_until(
                     [&] {
                         const auto pid = program.answering_pid();
                         // pid can be empty while no process answers, and the old pid alone does
                         // not count as the restart.
                         return pid && pid != first_pid;
                     },
                     30000),
                 "the program did not come back");
        QVERIFY(program.wait_for_main_window());
        QVERIFY2(program.wait_for_output(
                     QStringLiteral("[MainWindow] The stored sign-in is valid."), 20000),
                 "the restarted program did not find its sign-in");
        QVERIFY2(program.find_all(named("loginOverlay")).empty(), "the restarted program locked");

        const auto settings = program.find(labelled("Settings"));
        QVERIFY(settings);
        // "Einstellungen" is German for Settings, so the restarted program came back in the chosen
        // language.
        QCOMPARE(settings->text, std::string("Einstellungen"));
        // Daylight's title bar, as the screen shows it.
        const auto title_bar = program.find(named("titleBar"));
        QVERIFY(title_bar);
        // Sampled four pixels inside the bar's corner rather than on it.
        QCOMPARE(program.pixel(title_bar->rect.topLeft() + QPoint(4, 4)),
                 QStringLiteral("#f2e8d5"));

        QFile config(program.config_file());
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray saved = config.readAll();
        // The chosen "Deutsch" is stored as the code "de", next to the theme under the key design.
        QVERIFY(saved.contains("design = \"Daylight\""));
        QVERIFY(saved.contains("language = \"de\""));
    }
};

KESTROVA_TEST(SettingsJourney);
#include "test_settings_journey.moc"
