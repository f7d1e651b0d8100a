// The whole sign-in in a real headless Chromium driven over WebDriver: sign-up
// and sign-in on the account service's page, the fragment bridge, the success
// page, the lock screen gone, and the session stored protected. Also the bridge
// page's own cases in the browser.
#include <httplib.h>

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account/account_fixture.h"
#include "core/auth/browser.h"
#include "core/auth/supabase_manager.h"
#include "core/error.h"
#include "gui/db/gui_database.h"
#include "gui/login/login_overlay.h"
#include "gui/shell/main_window.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;
using json = nlohmann::json;

namespace {

// Drives a real chromedriver and headless Chromium through the whole browser sign-in. The
// application's browser opener is wired to a WebDriver session, and the test clicks the lock
// screen's button and fills the account service's form. It then waits for the callback's success
// page and checks the overlay, the navigation lock and the stored session. WebDriver owns the
// driver process, a loopback HTTP client and one session; every public call goes through command,
// which adds the session path, and then call, which turns any non-200 answer into an Error. The
// second test loads the bridge page directly with query errors, fragment errors, a wrong state and
// the right one.
constexpr int BROWSER_TIMEOUT_MS = 30'000;
// WebDriver answers an element lookup with an object whose reference id sits under this key;
// element() reads the id from it.
constexpr const char* ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

// A chromedriver process and one headless Chromium session, spoken to over the
// WebDriver HTTP protocol on loopback.
class WebDriver {
public:
    // Throws an Error that names the missing tools before starting anything, so the test fails
    // with that message rather than waiting on a driver that is not there.
    WebDriver() {
        const QString driver = QStandardPaths::findExecutable("chromedriver");
        const QString browser = QStandardPaths::findExecutable("chromium");
        if (driver.isEmpty() || browser.isEmpty()) {
            throw Error(
                "chromium and chromedriver are needed for this test; install them with "
                "scripts/setup.sh (Debian packages chromium and chromium-driver)");
        }
        port_ = free_port();
        process_.start(driver, {QString("--port=%1").arg(port_)});
        if (!process_.waitForStarted(10'000)) throw Error("chromedriver did not start");
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(std::chrono::seconds(60));
        bool ready = false;
        // Polls /status up to 200 times, 50 ms apart, which is about 10 seconds, because
        // chromedriver answers only some time after its process starts. QTest::qWait keeps the Qt
        // event loop running meanwhile.
        for (int i = 0; i < 200 && !ready; ++i) {
            const auto status = client_->Get("/status");
            ready = status && status->status == 200;
            if (!ready) QTest::qWait(50);
        }
        if (!ready) throw Error("chromedriver did not answer");
        // Headless Chromium uses the binary found above and the temporary directory profile_ as
        // its profile, so each WebDriver starts with an empty browser profile.
        const json capabilities = {
            {"capabilities",
             {{"alwaysMatch",
               {{"browserName", "chrome"},
                {"goog:chromeOptions",
                 {{"binary", browser.toStdString()},
                  {"args",
                   {"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--no-first-run", "--user-data-dir=" + profile_.path().toStdString()}}}}}}}}};
        // Every later command is addressed to the session id read from this answer.
        const json answer = call("POST", "/session", capabilities);
        session_ = answer["value"]["sessionId"].get<std::string>();
    }

    // Ends the browser session before stopping chromedriver, and kills the driver if it has not
    // exited within 10 seconds.
    ~WebDriver() {
        if (!session_.empty()) client_->Delete(("/session/" + session_).c_str());
        process_.terminate();
        if (!process_.waitForFinished(10'000)) process_.kill();
    }

    void open(const std::string& url) { command("POST", "/url", {{"url", url}}); }
    std::string url() { return command("GET", "/url")["value"]; }
    std::string title() { return command("GET", "/title")["value"]; }
    // Runs body as a synchronous script in the current page and returns its result, so the body
    // needs an explicit return, as status_text has.
    json script(const std::string& body) {
        return command("POST", "/execute/sync",
                       {{"script", body}, {"args", json::array()}})["value"];
    }
    void type(const std::string& css, const std::string& text) {
        command("POST", "/element/" + element(css) + "/value", {{"text", text}});
    }
    void click(const std::string& css) {
        command("POST", "/element/" + element(css) + "/click", json::object());
    }

private:
    // Returns the reference id of the first element matching the CSS selector. A selector that
    // matches nothing gets a non-200 answer and so an Error from call.
    std::string element(const std::string& css) {
        return command("POST", "/element",
                       {{"using", "css selector"}, {"value", css}})["value"][ELEMENT_KEY];
    }
    json command(const std::string& method, const std::string& path, const json& body = {}) {
        return call(method, "/session/" + session_ + path, body);
    }
    // Only "GET" is sent as a GET; every other method goes out as a POST carrying the JSON body.
    // The body is parsed without throwing before the status is checked, so an error answer is
    // reported with its raw text.
    json call(const std::string& method, const std::string& path, const json& body) {
        const auto result = method == "GET"
                                ? client_->Get(path.c_str())
                                : client_->Post(path.c_str(), body.dump(), "application/json");
        if (!result) throw Error("WebDriver did not answer " + path);
        json answer = json::parse(result->body, nullptr, false);
        if (result->status != 200) throw Error("WebDriver " + path + ": " + result->body);
        return answer;
    }

    // Declared first so it is destroyed last, after process_ has terminated the driver and browser
    // that use it as their profile.
    QTemporaryDir profile_;
    QProcess process_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
    std::string session_;
};

}  // namespace

class BrowserSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts without a saved configuration file, so no session stored by an earlier test
    // is present.
    void init() { remove_config_file(); }
    // Drops the opener so that later tests do not call into a WebDriver that has already been
    // destroyed.
    void cleanup() { set_browser_opener(nullptr); }
    void sign_up_then_sign_in_through_the_browser();
    void bridge_page_in_the_browser();
};

void BrowserSignInTest::sign_up_then_sign_in_through_the_browser() {
    std::unique_ptr<WebDriver> browser;
    // If the driver fails to start, the Error's text becomes a test failure; QFAIL returns from
    // the test, so browser is never used while empty.
    try {
        browser = std::make_unique<WebDriver>();
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }
    AccountServiceProcess service;
    AppConfig config = service.config();
    // Points the sign-in page at the running account service, with next=/callback so the service
    // sends the browser on to the callback server's /callback.
    config.auth.login_url = service.url() + "/signin?next=/callback";
    save_config(config);
    SupabaseManager manager(config);
    // From here on, every address the application asks to open is loaded into the WebDriver
    // session.
    set_browser_opener([&](const std::string& url) { browser->open(url); });

    test::TempFacade store;
    // The window gets an empty AppConfig; the manager set on the next line carries the service
    // settings.
    MainWindow window(&store.db, AppConfig{});
    window.set_supabase_manager(&manager);
    window.resize(1400, 900);
    window.show();
    window._check_auth();
    QTRY_VERIFY_WITH_TIMEOUT(window.login_overlay() && window.login_overlay()->isVisible(),
                             BROWSER_TIMEOUT_MS);
    LoginOverlay& overlay = *window.login_overlay();

    // The first round creates the account and the second signs in to it with the same email and
    // password. Each round ends signed out, with the overlay shown again, so the next click starts
    // over.
    for (const char* action : {"#signup", "#signin"}) {
        QSignalSpy success(&overlay, &LoginOverlay::login_successful);
        QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
        // The click has already opened the service's page through the opener, so its title can be
        // read at once.
        QCOMPARE(QString::fromStdString(browser->title()), QString("Kestrova Sign-in"));
        browser->type("#email", "browser@signin.test");
        browser->type("#password", "a long password");
        browser->click(action);
        // The bridge handed the fragment over in a POST: the address keeps no token.
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(browser->title()),
                                  QString("Authentication Complete"), BROWSER_TIMEOUT_MS);
        // The success page sits at the callback server's fixed port 54321; an address with no
        // query or fragment shows that the tokens were not left in it.
        QCOMPARE(browser->url(), std::string("http://127.0.0.1:54321/callback"));
        QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, BROWSER_TIMEOUT_MS);
        QVERIFY(overlay.isHidden());
        QVERIFY(!window.navigation_locked());

        const AuthConfig stored = load_config().auth;
        // The stored tokens must belong to the user the service reports for them. Neither token
        // may appear in the file in plain text, and the enc:v1: marker shows that a protected form
        // was written instead.
        QVERIFY(!stored.access_token.empty() && !stored.refresh_token.empty());
        const HttpAnswer user = service.get_user(stored.access_token);
        QCOMPARE(user.status, 200);
        QCOMPARE(stored.user_id, user.json()["id"].get<std::string>());
        const std::string file = config_file_text();
        QVERIFY(file.find(stored.access_token) == std::string::npos);
        QVERIFY(file.find(stored.refresh_token) == std::string::npos);
        QVERIFY(file.find("enc:v1:") != std::string::npos);

        // Keeps a copy of the session before clear_session empties it, so end_session_at_service
        // still has tokens to end at the service; the overlay is then shown for the next round.
        const AuthConfig ended = manager.session();
        manager.clear_session();
        manager.end_session_at_service(ended);
        window._show_login_overlay();
    }
}

void BrowserSignInTest::bridge_page_in_the_browser() {
    std::unique_ptr<WebDriver> browser;
    try {
        browser = std::make_unique<WebDriver>();
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }
    // Reads the bridge page's status element, which shows which case the page took after each
    // load.
    const std::string status_text = "return document.getElementById('status').textContent";
    {
        // A bare callback server with no overlay, kept alive until the end of this block.
        const auto server = CallbackServer::start(free_port());
        const std::string base = "http://127.0.0.1:" + std::to_string(server->port());
        // The page shows an error passed in the query, and the address stays exactly as it was
        // loaded.
        browser->open(base + "/callback?error=access_denied&error_description=Sign-in%20refused");
        QCOMPARE(browser->script(status_text).get<std::string>(),
                 std::string("Error: Sign-in refused"));
        QCOMPARE(browser->url(),
                 base + "/callback?error=access_denied&error_description=Sign-in%20refused");
        // With neither a query nor a fragment, the page reports that no session was found and
        // nothing reaches the server.
        browser->open(base + "/callback");
        QCOMPARE(browser->script(status_text).get<std::string>(),
                 std::string("Error: No session state detected."));
        QVERIFY(!server->callback());

        // A fresh document each time, as after the sign-in page's redirect (not a
        // jump within one).
        browser->open("about:blank");
        browser->open(base + "/callback#error=access_denied&error_description=Not%20today");
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromStdString(browser->script(status_text).get<std::string>()),
            QString("Error: Not today"), BROWSER_TIMEOUT_MS);
        // The page removes the fragment from the address after reading it.
        QCOMPARE(browser->url(), base + "/callback");

        const std::string fragment = "access_token=abc.def&refresh_token=r-1&user_id=u%201";
        browser->open("about:blank");
        // A complete session with the wrong state is refused: the page shows Sign-in Refused and
        // the server keeps no record.
        browser->open(base + "/callback#" + fragment + "&state=planted");
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(browser->title()),
                                  QString("Sign-in Refused"), BROWSER_TIMEOUT_MS);
        QCOMPARE(browser->url(), base + "/callback");
        QVERIFY(!server->callback());

        browser->open("about:blank");
        // Only the server's own state lets the hand-over through; the user id u%201 arrives
        // decoded as u 1.
        browser->open(base + "/callback#" + fragment + "&state=" + server->state());
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(browser->title()),
                                  QString("Authentication Complete"), BROWSER_TIMEOUT_MS);
        QCOMPARE(browser->url(), base + "/callback");
        QVERIFY(server->callback().has_value());
        QCOMPARE(server->callback()->access_token, std::string("abc.def"));
        QCOMPARE(server->callback()->user_id, std::string("u 1"));
    }
}

KESTROVA_TEST(BrowserSignInTest);
#include "test_browser_signin.moc"
