// The account service the program brings along when no service is configured: the
// real service program started beside the test, its key and folder kept between
// starts, the sign-in pointed at it, and its end with the program that started
// it — after a quit and after a kill -9 of the real kestrova program.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "account/account_fixture.h"
#include "core/auth/local_account_service.h"
#include "core/auth/supabase_manager.h"
#include "core/error.h"
#include "gui/kit/background_job.h"
#include "gui/shell/account_service_starter.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Time allowed, after the kestrova program has ended, for its service to stop answering;
// ends_with_the_program polls for this long before failing.
constexpr int GONE_WITHIN_MS = 2'000;

// The service program is looked for in the same folder as the running test binary, under the name
// LOCAL_ACCOUNT_SERVICE_PROGRAM.
std::filesystem::path service_program() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
           LOCAL_ACCOUNT_SERVICE_PROGRAM;
}

int port_of(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

// Anything that answers HTTP there (the route does not matter).
bool answers(const std::string& url) {
    // Any HTTP status counts as an answer, even 404 or 500; only a status of 0 or less is taken to
    // mean that nothing is listening.
    return http_get(port_of(url), "/auth/v1/health").status > 0;
}

}  // namespace

// QtTest runs the slots in declaration order; each *_data slot supplies the rows for the slot of
// the same name without the suffix.
class OwnAccountServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void starts_keeps_its_key_and_stops();
    void a_missing_program_is_explained();
    void configured_service_wins_data();
    void configured_service_wins();
    void sign_in_uses_the_own_service();
    void started_on_a_job_and_kept_by_the_owner();
    void an_owner_gone_during_the_start_stops_it();
    void ends_with_the_program_data();
    void ends_with_the_program();
};

void OwnAccountServiceTest::starts_keeps_its_key_and_stops() {
    QTemporaryDir home;
    // The data folder sits inside the temporary home, so it is deleted together with home when the
    // test returns.
    const std::filesystem::path data = home.path().toStdString() + "/share/accounts";
    std::string first_key;
    std::string url;
    {
        // The service lives only inside this block, so its destructor has run before the check
        // after the block.
        LocalAccountService service(service_program(), data);
        url = service.address().url;
        first_key = service.address().anon_key;
        // rfind with start position 0 can only match at index 0, so this is a prefix test: the
        // service must listen on loopback over plain HTTP.
        QVERIFY(url.rfind("http://127.0.0.1:", 0) == 0);
        QVERIFY(answers(url));
        QCOMPARE(first_key.size(), std::size_t(32));
        namespace fs = std::filesystem;
        // Masking with perms::all keeps only the nine rwx bits, so set-uid or sticky bits cannot
        // affect the result; the folder must be 0700 and the key file 0600.
        QCOMPARE(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
        QCOMPARE(fs::status(data / "anon.key").permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write);
    }
    // The block has ended and the service's destructor has run, so the address must no longer
    // answer.
    QVERIFY(!answers(url));
    // A second start on the same folder must read the existing anon.key rather than write a new
    // one, so the key matches the first.
    LocalAccountService again(service_program(), data);
    QCOMPARE(again.address().anon_key, first_key);
}

void OwnAccountServiceTest::a_missing_program_is_explained() {
    QTemporaryDir home;
    // The constructor must throw a kestrova Error; QFAIL is reached only if it returns. Any other
    // exception type is not caught here and leaves the test.
    try {
        LocalAccountService service(home.path().toStdString() + "/nothing_here",
                                    home.path().toStdString() + "/data");
        QFAIL("a service started from a missing program");
    } catch (const Error& error) {
        QVERIFY2(std::string(error.what()).find("is not installed") != std::string::npos,
                 error.what());
    }
}

void OwnAccountServiceTest::configured_service_wins_data() {
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("own");
    // Three rows cover the sources: SUPABASE_URL in the environment, supabase.url in the config,
    // and neither. The own service is expected only in the row where neither is set.
    QTest::newRow("nothing configured") << ""
                                        << "" << true;
    QTest::newRow("SUPABASE_URL") << "https://project.supabase.co"
                                  << "" << false;
    QTest::newRow("supabase.url") << ""
                                  << "https://project.supabase.co" << false;
}

void OwnAccountServiceTest::configured_service_wins() {
    QFETCH(QString, environment);
    QFETCH(QString, configured);
    QFETCH(bool, own);
    // An empty environment column is passed as std::nullopt rather than as an empty string.
    ScopedEnvVar url("SUPABASE_URL", environment.isEmpty()
                                         ? std::nullopt
                                         : std::optional(environment.toStdString()));
    AppConfig config;
    config.supabase.url = configured.toStdString();
    // Either source of a URL counts as configured, so the result must be exactly the opposite of
    // own.
    QCOMPARE(account_service_configured(config), !own);
    // When a service is configured the starter returns null; otherwise the returned pointer keeps
    // the process alive until this function returns.
    const std::unique_ptr<LocalAccountService> service = start_own_account_service(config);
    QCOMPARE(service != nullptr, own);
    // own_account_service() has a value only while a started service is held.
    QCOMPARE(own_account_service().has_value(), own);
}

void OwnAccountServiceTest::sign_in_uses_the_own_service() {
    // All three variables and the config file are cleared, so nothing is configured and the
    // fallback to the own service is taken.
    ScopedEnvVar url("SUPABASE_URL", std::nullopt);
    ScopedEnvVar key("SUPABASE_ANON_KEY", std::nullopt);
    ScopedEnvVar page("KESTROVA_LOGIN_URL", std::nullopt);
    remove_config_file();
    std::string address;
    {
        // Output is captured for the whole block, so the missing-credentials warning can be
        // checked for absence while the service runs.
        ConsoleCapture capture;
        const std::unique_ptr<LocalAccountService> service = start_own_account_service(AppConfig{});
        QVERIFY(service);
        address = service->address().url;
        // The accounts live where the run command kept them.
        QVERIFY(
            QFile::exists(QDir::homePath() + "/.local/share/kestrova-account-service/anon.key"));
        // A manager built from an empty config must get its address and key from the running own
        // service.
        SupabaseManager manager(AppConfig{});
        QVERIFY(manager.has_client());
        QCOMPARE(manager.service_url(), address);
        // The login URL is the service address followed by "/signin?next=/callback".
        QCOMPARE(manager.login_url(), address + "/signin?next=/callback");
        QVERIFY(manager.service_reachable());
        QVERIFY(capture.text().find("Warning: Supabase credentials not found.") ==
                std::string::npos);
    }
    // Stopped with its owner, and no longer what sign-in falls back to.
    QVERIFY(!answers(address));
    QVERIFY(!own_account_service());
    // The capture and manager are created after the service has stopped, so this manager must find
    // no credentials and must print the warning.
    ConsoleCapture capture;
    SupabaseManager manager(AppConfig{});
    QVERIFY(!manager.has_client());
    QVERIFY(capture.text().find("Warning: Supabase credentials not found.") != std::string::npos);
}

// Started on a worker that ends once the service listens; the process then belongs
// to the owner's thread, which stops it cleanly when it lets go.
void OwnAccountServiceTest::started_on_a_job_and_kept_by_the_owner() {
    ScopedEnvVar url("SUPABASE_URL", std::nullopt);
    remove_config_file();
    // Any Qt warning containing "thread", in any case, fails the test, so handing the process from
    // the worker to the owner's thread must not produce one.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("thread"), QRegularExpression::CaseInsensitiveOption));
    QObject owner;
    std::shared_ptr<LocalAccountService> kept;
    bool settled = false;
    start_account_service_job(&owner, AppConfig{},
                              [&](std::shared_ptr<LocalAccountService> service) {
                                  settled = true;
                                  kept = std::move(service);
                              });
    // The call returns before the start completes; the callback is not invoked synchronously.
    QVERIFY(!settled);
    // QTRY_VERIFY_WITH_TIMEOUT keeps running the event loop, which is where the callback is
    // delivered, for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(settled, 10'000);
    QVERIFY(kept);
    // The BackgroundJob is created as a child of owner and must be gone once it has delivered its
    // result.
    QTRY_VERIFY(owner.findChildren<BackgroundJob*>().isEmpty());
    const std::string address = kept->address().url;
    QCOMPARE(own_account_service()->url, address);
    // The event loop runs for 100 ms after the worker has ended; the service must still answer, so
    // its life is not tied to the worker.
    QTest::qWait(100);
    QVERIFY(answers(address));
    // Dropping the last shared_ptr stops the process at once; no wait is needed before the probe.
    kept.reset();
    QVERIFY(!answers(address));
    QVERIFY(!own_account_service());
}

// A window closed while its service starts waits for the start and stops the
// service: no process is left behind and sign-in no longer points at it.
void OwnAccountServiceTest::an_owner_gone_during_the_start_stops_it() {
    ScopedEnvVar url("SUPABASE_URL", std::nullopt);
    remove_config_file();
    ConsoleCapture capture;
    bool settled = false;
    {
        // owner is destroyed at the end of this block while the start is still running.
        QObject owner;
        start_account_service_job(&owner, AppConfig{},
                                  [&](std::shared_ptr<LocalAccountService>) { settled = true; });
    }
    // The callback must never run for an owner that is gone.
    QVERIFY(!settled);
    QVERIFY(!own_account_service());
    const std::string marker = "[AccountService] Local account service at ";
    const std::string text = capture.text();
    // The address is taken from the line the start prints, running from just after the marker up
    // to the next newline.
    const std::size_t from = text.find(marker);
    QVERIFY2(from != std::string::npos, text.c_str());
    const std::size_t start = from + marker.size();
    // If no newline follows, npos minus start is very large and substr takes the rest of the text.
    QVERIFY(!answers(text.substr(start, text.find('\n', start) - start)));
}

void OwnAccountServiceTest::ends_with_the_program_data() {
    QTest::addColumn<bool>("killed");
    // What a newer start and the session manager send.
    QTest::newRow("terminated") << false;
    // kill() sends SIGKILL on Unix, which gives the program no chance to run any cleanup;
    // terminate() sends SIGTERM.
    QTest::newRow("kill -9") << true;
}

// The real program, started as a user would with nothing configured, brings its
// service up and takes it down with itself however it ends.
void OwnAccountServiceTest::ends_with_the_program() {
    QFETCH(bool, killed);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables are removed so the program starts with nothing configured and with its
    // sign-in check in its default state.
    for (const char* name :
         {"SUPABASE_URL", "SUPABASE_ANON_KEY", "KESTROVA_LOGIN_URL", "KESTROVA_NO_SIGN_IN_CHECK"}) {
        environment.remove(name);
    }
    // HOME and the XDG folders point into the temporary home, so config and account data stay
    // isolated and are deleted with it.
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    // The offscreen platform lets the GUI program run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KESTROVA_QUIET", "camera,focus");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The kestrova binary is expected in the same folder as the test binary.
    program.start(QCoreApplication::applicationDirPath() + "/kestrova", {});
    QVERIFY(program.waitForStarted(10'000));

    const QByteArray marker = "[AccountService] Local account service at ";
    QByteArray output;
    // readAll drains the buffer on each poll, so output accumulates every chunk that has been
    // read. The address line has to appear first, then "Listening on", before the address is
    // probed.
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains(marker), 30'000);
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("Listening on"), 10'000);
    // The URL runs from the end of the marker to the next newline; trimmed() removes a carriage
    // return or surrounding spaces.
    const qsizetype from = output.indexOf(marker) + marker.size();
    const std::string url =
        output.mid(from, output.indexOf('\n', from) - from).trimmed().toStdString();
    QVERIFY2(answers(url), output.constData());
    QVERIFY(!output.contains("Warning: Supabase credentials not found."));
    QVERIFY(QFile::exists(home.path() + "/.local/share/kestrova-account-service/anon.key"));

    if (killed) {
        program.kill();
    } else {
        program.terminate();
    }
    QVERIFY(program.waitForFinished(10'000));
    // The service must stop answering within GONE_WITHIN_MS whichever way the program ended.
    QTRY_VERIFY_WITH_TIMEOUT(!answers(url), GONE_WITHIN_MS);
}

KESTROVA_TEST(OwnAccountServiceTest);
#include "test_own_account_service.moc"
