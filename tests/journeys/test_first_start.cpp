// A first-time user: the lock screen, a new account made in the browser, the lock
// gone; the window closed from its title bar takes the account service with it; the
// next start stays signed in; without the stored session, the account signs in.
// KESTROVA_JOURNEY_PROGRAM=/usr/bin/kestrova runs it on the installed package.
#include <httplib.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "journeys/headless_browser.h"
#include "journeys/journey_program.h"
#include "support/test_registry.h"

using namespace kestrova::test;

namespace {

// The address of the account service the program started for itself.
QString own_service_address(const QString& output) {
    const auto match =
        QRegularExpression(QStringLiteral(R"(\[AccountService\] Local account service at (\S+))"))
            .match(output);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool service_answers(const QString& address) {
    httplib::Client client(address.toStdString());
    client.set_connection_timeout(1, 0);
    const auto result = client.Get("/auth/v1/health");
    return result && result->status == 200;
}

}  // namespace

class FirstStartJourney : public QObject {
    Q_OBJECT

private:
    // Closes the window with its title bar's button and checks that the program and
    // its account service are gone.
    static void quit_from_title_bar(JourneyProgram& program) {
        const QString service = own_service_address(program.output());
        QVERIFY2(!service.isEmpty(), "the program started no account service of its own");
        QVERIFY(program.click(named("closeButton")));
        QVERIFY2(program.wait_until_ended(20000), "the window did not close from its title bar");
        QVERIFY2(JourneyProgram::wait_until([&] { return !service_answers(service); }, 5000),
                 "the account service outlived the program");
    }

private Q_SLOTS:
    void signs_up_and_stays_signed_in() {
        JourneyProgram program(QStringLiteral("first_start"));
        RecordsOnFailure records(program);
        const QString opened = install_recording_browser(program.home());
        HeadlessBrowser browser(program.home() + QStringLiteral("/chromium"));
        QVERIFY2(browser.ready(), "Chromium did not start");

        QVERIFY(program.start());
        QVERIFY2(program.find(named("loginOverlay"), 15000), "no lock screen");
        QVERIFY2(program.find(named("loginTitle")), "the lock screen has no title");
        QVERIFY(!program.output().contains(QStringLiteral("Supabase credentials not found")));
        // The title bar stays above the lock, so the window can still be closed.
        const auto lock = program.find(named("loginOverlay"));
        const auto title_bar = program.find(named("titleBar"));
        QVERIFY(lock && title_bar);
        QVERIFY(lock->rect.top() >= title_bar->rect.bottom());

        const auto signed_up = sign_in_through_browser(program, browser, opened, "signup");
        QVERIFY2(!signed_up, signed_up ? signed_up->c_str() : "");
        quit_from_title_bar(program);
        if (QTest::currentTestFailed()) return;

        QVERIFY(program.start());
        QVERIFY2(program.wait_for_output(
                     QStringLiteral("[MainWindow] The stored sign-in is valid."), 15000),
                 "not signed in at the second start");
        QVERIFY2(program.find_all(named("loginOverlay")).empty(), "the second start locked");
        quit_from_title_bar(program);
        if (QTest::currentTestFailed()) return;

        // Without the stored session, the account made above signs in.
        QVERIFY(QFile::remove(program.config_file()));
        QVERIFY(program.start());
        QVERIFY2(program.find(named("loginOverlay"), 15000), "no lock screen");
        const auto signed_in = sign_in_through_browser(program, browser, opened, "signin");
        QVERIFY2(!signed_in, signed_in ? signed_in->c_str() : "");
        quit_from_title_bar(program);
        if (QTest::currentTestFailed()) return;

        QVERIFY2(QFile::exists(program.database_file()), "no database in the data folder");
        QVERIFY2(!program.output().contains(
                     QRegularExpression(QStringLiteral("Startup Error|Runtime Error"))),
                 "the program reported an error");
    }
};

KESTROVA_TEST(FirstStartJourney);
#include "test_first_start.moc"
