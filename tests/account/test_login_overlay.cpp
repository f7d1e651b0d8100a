// The lock screen and the main window's sign-in gate, against the real account
// service and the real callback server on port 54321; the browser is a seam
// that records the addresses it is asked to open.
#include <httplib.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "account/account_fixture.h"
#include "core/auth/auth_client.h"
#include "core/auth/browser.h"
#include "core/auth/supabase_manager.h"
#include "core/error.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/run_job_once.h"
#include "gui/login/login_overlay.h"
#include "gui/shell/main_window.h"
#include "support/fake_openai_server.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Tests the lock screen overlay and MainWindow's sign-in gate against a running account service.
// The callback server listens on its fixed port 54321, and the browser opener only records
// addresses in opened_. Tests sign up users, click the overlay's button and then play the
// browser's part by sending the callback with http_get, with awaited_state reading the state the
// overlay's server expects. The checks follow the overlay through its locked, waiting, confirmed
// and refused states, and the window's navigation lock, start-up check, offline retry and
// sign-out. init wipes the config file and opened_ before each test, and cleanup drops the opener.
constexpr int SIGN_IN_TIMEOUT_MS = 20'000;

const QString LOCKED_TEXT =
    "Please sign in with your Kestrova account to access the command center.";

// Builds a GET callback address from a service session's tokens, which are put in unescaped. With
// an empty state the state key is left out entirely, which the server refuses.
std::string callback_target(const nlohmann::json& session, const std::string& user_id,
                            const std::string& state) {
    return "/callback?access_token=" + session["access_token"].get<std::string>() +
           "&refresh_token=" + session["refresh_token"].get<std::string>() + "&user_id=" + user_id +
           (state.empty() ? "" : "&state=" + state);
}

// The state the overlay's running callback server waits for.
std::string awaited_state(const LoginOverlay& overlay) {
    // Empty when no server is running, so callback_target then sends no state.
    return overlay.callback_server() ? overlay.callback_server()->state() : std::string();
}

// The overlay's first state: every way back to the lock must return to exactly these values, with
// no graphics effect and no callback server left over.
void verify_locked_state(const LoginOverlay& overlay) {
    QCOMPARE(overlay.icon_label()->text(), QString("lock"));
    QCOMPARE(overlay.title_label()->text(), QString("SYSTEM LOCKED"));
    QCOMPARE(overlay.subtitle_label()->text(), LOCKED_TEXT);
    QCOMPARE(overlay.sign_in_button()->text(), QString("SIGN IN WITH WEBSITE"));
    QVERIFY(overlay.sign_in_button()->isEnabled());
    QVERIFY(overlay.busy_indicator()->isHidden());
    QVERIFY(!overlay.graphicsEffect());
    QVERIFY(!overlay.callback_server());
}

// The lock covers everything below the title bar and nothing of it, so the
// window can still be moved, minimised, maximised and closed.
void verify_title_bar_uncovered(const MainWindow& window, const LoginOverlay& overlay) {
    const auto* bar = window.findChild<QWidget*>("titleBar");
    QVERIFY(bar);
    // The bar must start at the top of the window, so the point just below it lies at the bar's
    // own height.
    const int below_bar = bar->mapTo(&window, QPoint(0, bar->height())).y();
    QCOMPARE(below_bar, bar->height());
    // The overlay's rectangle is the window's rectangle with the bar's height cut off the top.
    QCOMPARE(overlay.geometry(), window.rect().adjusted(0, below_bar, 0, 0));
    for (const char* name : {"minimizeButton", "maximizeButton", "closeButton"}) {
        auto* button = window.findChild<QPushButton*>(name);
        QVERIFY(button);
        const QPoint centre = button->mapTo(&window, button->rect().center());
        // childAt at each button's centre must hit the button itself, which would fail if the
        // overlay lay on top of it.
        QCOMPARE(window.childAt(centre), button);
    }
    // A point 5 px into the bar must also hit the bar rather than the overlay.
    QCOMPARE(window.childAt(bar->mapTo(&window, QPoint(5, 5))), bar);
}

// Answers every auth route with `status` and a JSON error, on a given port.
class RefusingService {
public:
    // Answers every route with the given status, standing in for a service that is back but
    // rejects the stored token. Binding happens here, so a taken port throws before any thread
    // starts.
    RefusingService(int port, int status) {
        const auto answer = [status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(R"({"msg":"refused"})", "application/json");
        };
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        if (!server_.bind_to_port("127.0.0.1", port)) throw Error("port taken");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~RefusingService() {
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server_.stop();
        thread_.join();
    }

private:
    httplib::Server server_;
    std::thread thread_;
};

// Takes the config by value and returns the copy with the tokens and a fixed user id set, leaving
// the service settings as they were.
AppConfig with_stored_session(AppConfig config, const std::string& access,
                              const std::string& refresh) {
    config.auth.access_token = access;
    config.auth.refresh_token = refresh;
    config.auth.user_id = "stored-user";
    return config;
}

}  // namespace

class LoginOverlayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One account service runs for the whole test case, and each test signs up its own emails so
    // that no two tests share a user.
    void initTestCase() { service_ = std::make_unique<AccountServiceProcess>(); }
    void cleanupTestCase() { service_.reset(); }
    void init();
    void cleanup() { set_browser_opener(nullptr); }

    void clicks_start_one_server_and_reopen_the_page();
    void session_is_confirmed_and_stored_data();
    void session_is_confirmed_and_stored();
    void unconfirmed_token_stores_nothing();
    void planted_session_signs_nobody_in_data();
    void planted_session_signs_nobody_in();
    void taken_port_opens_no_browser();
    void covers_the_parent_when_resized();
    void gate_locks_until_signed_in_and_after_sign_out();
    void start_up_check_data();
    void start_up_check();
    void offline_retry_still_locks_a_rejected_token();
    void unreachable_service_is_named_on_the_lock();
    void request_of_a_closing_window_gives_up();

private:
    // The service's settings plus a sign-in page that redirects to /callback.
    AppConfig config() const {
        AppConfig config = service_->config();
        config.auth.login_url = service_->url() + "/signin?next=/callback";
        return config;
    }

    std::unique_ptr<AccountServiceProcess> service_;
    // Every address the overlay asked the browser to open, in order.
    QStringList opened_;
};

void LoginOverlayTest::init() {
    remove_config_file();
    opened_.clear();
    // The opener records instead of opening, so tests can count and compare the pages asked for.
    set_browser_opener([this](const std::string& url) { opened_ << QString::fromStdString(url); });
}

void LoginOverlayTest::clicks_start_one_server_and_reopen_the_page() {
    SupabaseManager manager(config());
    QWidget parent;
    parent.resize(900, 700);
    LoginOverlay overlay(&parent, &manager);
    verify_locked_state(overlay);
    // No polling happens until a sign-in starts.
    QVERIFY(!overlay.poll_timer().isActive());

    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
    CallbackServer* server = overlay.callback_server();
    QVERIFY(server && server->is_running());
    // The first click starts the callback server on 54321 and a 500 ms poll that reads its result.
    QCOMPARE(server->port(), 54321);
    QCOMPARE(overlay.poll_timer().interval(), 500);
    QVERIFY(overlay.poll_timer().isActive());
    QCOMPARE(overlay.sign_in_button()->text(), QString("OPEN BROWSER AGAIN"));
    QCOMPARE(overlay.subtitle_label()->text(),
             QString("Follow the instructions in your browser to complete the sign-in."));
    QVERIFY(!overlay.busy_indicator()->isHidden());

    // Further clicks reuse the running server and open the same page again with the same state.
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
    QCOMPARE(overlay.callback_server(), server);
    // The page address is the login URL with this server's state added, so three clicks give three
    // identical entries.
    const QString page = QString::fromStdString(manager.login_url() + "&state=" + server->state());
    QCOMPARE(QString::fromStdString(manager.login_address(*server)), page);
    QCOMPARE(opened_, QStringList({page, page, page}));
}

void LoginOverlayTest::session_is_confirmed_and_stored_data() {
    QTest::addColumn<bool>("same_user_id");
    // One row sends the service's own user id in the callback and the other a different id; in
    // both rows the stored id must be the service's.
    QTest::newRow("the service's user id") << true;
    QTest::newRow("another user id in the address") << false;
}

void LoginOverlayTest::session_is_confirmed_and_stored() {
    QFETCH(bool, same_user_id);
    const auto session =
        service_->sign_up(same_user_id ? "same@overlay.test" : "other@overlay.test");
    const std::string service_user = session["user"]["id"];
    SupabaseManager manager(config());
    QWidget parent;
    LoginOverlay overlay(&parent, &manager);
    QSignalSpy success(&overlay, &LoginOverlay::login_successful);
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);

    // Plays the browser by sending the callback straight to port 54321 with the state the overlay
    // awaits.
    QCOMPARE(http_get(54321, callback_target(session, same_user_id ? service_user : "someone-else",
                                             awaited_state(overlay)))
                 .status,
             200);
    QTRY_COMPARE_WITH_TIMEOUT(overlay.subtitle_label()->text(),
                              QString("Access granted. Initializing..."), SIGN_IN_TIMEOUT_MS);
    QCOMPARE(overlay.icon_label()->text(), QString("check_circle"));
    QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, SIGN_IN_TIMEOUT_MS);
    QVERIFY(overlay.isHidden());
    QVERIFY(!overlay.poll_timer().isActive());

    const AuthConfig stored = load_config().auth;
    QCOMPARE(stored.access_token, session["access_token"].get<std::string>());
    QCOMPARE(stored.refresh_token, session["refresh_token"].get<std::string>());
    // The stored id comes from the service's answer for the token, not from the user_id in the
    // address.
    QCOMPARE(stored.user_id, service_user);
    QCOMPARE(manager.session().user_id, service_user);
    // The access token must not appear in the config file in plain form.
    QVERIFY(config_file_text().find(stored.access_token) == std::string::npos);
}

void LoginOverlayTest::unconfirmed_token_stores_nothing() {
    const auto session = service_->sign_up("unconfirmed@overlay.test");
    nlohmann::json forged = session;
    forged["access_token"] =
        forged_token(account::SigningKey{}, session, QDateTime::currentSecsSinceEpoch() + 600);
    SupabaseManager manager(config());
    QWidget parent;
    LoginOverlay overlay(&parent, &manager);
    QSignalSpy success(&overlay, &LoginOverlay::login_successful);
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
    http_get(54321, callback_target(forged, "u", awaited_state(overlay)));

    QTRY_COMPARE_WITH_TIMEOUT(overlay.subtitle_label()->text(),
                              QString("Sign-in could not be confirmed. Please try again."),
                              SIGN_IN_TIMEOUT_MS);
    QVERIFY(overlay.isVisible() || !overlay.isHidden());
    QCOMPARE(success.count(), 0);
    // Nothing was written: the stored auth equals an empty AuthConfig.
    QCOMPARE(load_config().auth, AuthConfig{});
    // The failed attempt drops its server and its spinner, so the next click starts a new server.
    QVERIFY(!overlay.callback_server());
    QVERIFY(overlay.busy_indicator()->isHidden());

    // The next click starts a new server that takes the next session.
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
    QVERIFY(overlay.callback_server() && overlay.callback_server()->is_running());
    // Two opened pages, one for each server started.
    QCOMPARE(opened_.size(), 2);
    http_get(54321, callback_target(session, "u", awaited_state(overlay)));
    QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, SIGN_IN_TIMEOUT_MS);
}

void LoginOverlayTest::planted_session_signs_nobody_in_data() {
    QTest::addColumn<QString>("state");  // what the planted address carries
    QTest::newRow("no state") << "";
    // A well-formed state that is not the server's own.
    QTest::newRow("another state") << "dGhpcyBpcyBub3QgdGhlIHN0YXRlIG9mIGl0";
}

// A page or program that knows the port must not sign the application in to its
// own account: only the session carrying this sign-in's state counts.
void LoginOverlayTest::planted_session_signs_nobody_in() {
    QFETCH(QString, state);
    const auto planted =
        service_->sign_up("planted-" + std::to_string(state.size()) + "@overlay.test");
    const auto own = service_->sign_up("own-" + std::to_string(state.size()) + "@overlay.test");
    SupabaseManager manager(config());
    QWidget parent;
    LoginOverlay overlay(&parent, &manager);
    QSignalSpy success(&overlay, &LoginOverlay::login_successful);
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);

    // The planted session, without the server's state, is refused with 403 and leaves no record.
    QCOMPARE(http_get(54321, callback_target(planted, planted["user"]["id"], state.toStdString()))
                 .status,
             403);
    QVERIFY(overlay.callback_server() && !overlay.callback_server()->callback());
    // Polling by hand shows that the overlay is still waiting and that nothing was stored.
    overlay._check_server();
    QCOMPARE(overlay.subtitle_label()->text(),
             QString("Follow the instructions in your browser to complete the sign-in."));
    QCOMPARE(load_config().auth, AuthConfig{});

    // The user's own session with the awaited state still gets through, because the planted one
    // did not end the wait.
    QCOMPARE(
        http_get(54321, callback_target(own, own["user"]["id"], awaited_state(overlay))).status,
        200);
    QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, SIGN_IN_TIMEOUT_MS);
    QCOMPARE(load_config().auth.user_id, own["user"]["id"].get<std::string>());
}

// Another listener on 54321 makes the click fail before any page opens. Once that listener goes at
// the end of the block, the next click starts normally and opens one page.
void LoginOverlayTest::taken_port_opens_no_browser() {
    SupabaseManager manager(config());
    QWidget parent;
    LoginOverlay overlay(&parent, &manager);
    {
        QTcpServer other_program;
        other_program.listen(QHostAddress::LocalHost, 54321);
        QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
        QCOMPARE(opened_, QStringList{});
        QVERIFY(!overlay.callback_server());
        QCOMPARE(overlay.subtitle_label()->text(),
                 QString("Sign-in cannot start while another program uses port 54321."));
        QCOMPARE(overlay.sign_in_button()->text(), QString("SIGN IN WITH WEBSITE"));
        QVERIFY(overlay.busy_indicator()->isHidden());
    }
    QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
    QVERIFY(overlay.callback_server() && overlay.callback_server()->is_running());
    QCOMPARE(
        opened_,
        QStringList{QString::fromStdString(manager.login_address(*overlay.callback_server()))});
}

void LoginOverlayTest::covers_the_parent_when_resized() {
    SupabaseManager manager(config());
    QWidget parent;
    parent.resize(1400, 900);
    LoginOverlay overlay(&parent, &manager);
    parent.show();
    // The overlay follows the parent's size on every resize, and resizing the overlay itself is
    // undone back to the parent's rectangle.
    QCOMPARE(overlay.geometry(), parent.rect());
    // 1400x900 appears a second time to check that shrinking back is followed as well.
    for (const QSize size : {QSize(1920, 1080), QSize(1400, 900), QSize(2560, 1440)}) {
        parent.resize(size);
        QCOMPARE(overlay.geometry(), QRect(QPoint(0, 0), size));
    }
    overlay.resize(100, 100);
    QCOMPARE(overlay.geometry(), parent.rect());
    // The central card keeps 450 by 550 whatever the parent's size.
    QCOMPARE(overlay.card()->size(), QSize(450, 550));
}

void LoginOverlayTest::gate_locks_until_signed_in_and_after_sign_out() {
    const auto session = service_->sign_up("gate@overlay.test");
    SupabaseManager manager(config());
    test::TempFacade store;
    // The start-up check runs by itself when nothing switches it off.
    ScopedEnvVar check("KESTROVA_NO_SIGN_IN_CHECK", std::nullopt);
    MainWindow window(&store.db, AppConfig{});
    window.set_supabase_manager(&manager);
    window.resize(1400, 900);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.login_overlay() && window.login_overlay()->isVisible(),
                             SIGN_IN_TIMEOUT_MS);
    LoginOverlay& overlay = *window.login_overlay();
    QVERIFY(window.navigation_locked());
    verify_title_bar_uncovered(window, overlay);
    // The title bar is checked again after a resize and after maximising.
    window.resize(1700, 1000);
    verify_title_bar_uncovered(window, overlay);
    // The bar's buttons take the mouse through the lock.
    QTest::mouseClick(window.findChild<QPushButton*>("maximizeButton"), Qt::LeftButton);
    QTRY_VERIFY(window.isMaximized());
    verify_title_bar_uncovered(window, overlay);

    QStringList boxes;
    // Records each message box's title and answers Yes when Yes is offered, otherwise Ok.
    MessageBox::set_handler([&](const MessageBoxRequest& request) {
        boxes << request.title;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    // Navigating while locked only shows a box and keeps the dashboard.
    window._navigate(ScreenIndex::Library);
    QCOMPARE(boxes, QStringList{"Session Active"});
    QCOMPARE(window.current_screen(), ScreenIndex::Dashboard);

    // Round 0 uses the sign-up session. Round 1 gets a fresh session by a password grant, since
    // round 0 signed out and ended the first one.
    for (int round = 0; round < 2; ++round) {
        QSignalSpy success(&overlay, &LoginOverlay::login_successful);
        QTest::mouseClick(overlay.sign_in_button(), Qt::LeftButton);
        const auto fresh =
            round == 0 ? session
                       : service_
                             ->post("token?grant_type=password",
                                    {{"email", "gate@overlay.test"}, {"password", "correct horse"}})
                             .json();
        http_get(54321, callback_target(fresh, fresh["user"]["id"], awaited_state(overlay)));
        QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, SIGN_IN_TIMEOUT_MS);
        QVERIFY(!window.navigation_locked());
        window._navigate(ScreenIndex::Library);
        QCOMPARE(window.current_screen(), ScreenIndex::Library);
        // Signing out from the settings screen ends the session and locks again over
        // the dashboard, in the first state.
        window._navigate(ScreenIndex::Settings);
        QPushButton* sign_out = nullptr;
        for (QPushButton* button :
             window.screen(ScreenIndex::Settings)->findChildren<QPushButton*>()) {
            // The sign-out button is found by its text among the settings screen's buttons.
            if (button->text() == QStringLiteral("TERMINATE_SESSION (LOGOUT)")) sign_out = button;
        }
        QVERIFY(sign_out);
        boxes.clear();
        sign_out->click();
        // The handler's Yes confirms the sign-out box.
        QCOMPARE(boxes, QStringList{"TERMINATE_SESSION"});
        QVERIFY(manager.session().access_token.empty());
        // The service hears of it in the background.
        QTRY_COMPARE_WITH_TIMEOUT(
            service_->get_user(fresh["access_token"].get<std::string>()).status, 401,
            SIGN_IN_TIMEOUT_MS);
        QCOMPARE(window.current_screen(), ScreenIndex::Dashboard);
        QVERIFY(overlay.isVisible());
        QVERIFY(window.navigation_locked());
        verify_locked_state(overlay);
    }
    MessageBox::set_handler(nullptr);
}

void LoginOverlayTest::start_up_check_data() {
    QTest::addColumn<QString>("service");  // "valid", "rejected", "down", "silent"
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("offline");
    QTest::newRow("valid session") << "valid" << false << false;
    QTest::newRow("rejected token") << "rejected" << true << false;
    QTest::newRow("service down") << "down" << false << true;
    QTest::newRow("service silent") << "silent" << false << true;
}

// A stored session is checked behind "Checking sign-in…" with the navigation
// locked; only a rejected one locks the window, while a service that does not
// answer leaves it in use offline, with a retry every five minutes.
void LoginOverlayTest::start_up_check() {
    QFETCH(QString, service);
    QFETCH(bool, locked);
    QFETCH(bool, offline);
    // Listens only in the silent row, where it accepts connections but never replies, so the check
    // has to end by its deadline.
    QTcpServer silent;
    AppConfig stored = config();
    const auto session = service_->sign_up(service.toStdString() + "@check.test");
    if (service == "valid") {
        stored = with_stored_session(stored, session["access_token"], session["refresh_token"]);
    } else if (service == "rejected") {
        // The rejected row stores a forged access token and a refresh token the service does not
        // know, so neither the check nor a refresh can succeed.
        stored = with_stored_session(
            stored,
            forged_token(account::SigningKey{}, session, QDateTime::currentSecsSinceEpoch() + 600),
            "not-a-refresh-token");
    } else {
        stored = with_stored_session(stored, "some.access.token", "some-refresh");
        // In the down row this free port has no listener, so connections are refused.
        int port = free_port();
        if (service == "silent") {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
        }
        stored.supabase.url = "http://127.0.0.1:" + std::to_string(port);
    }
    SupabaseManager manager(stored);
    test::TempFacade store;
    MainWindow window(&store.db, AppConfig{});
    window.set_supabase_manager(&manager);
    window.resize(1400, 900);
    window.show();

    window._check_auth();
    QVERIFY(window.login_overlay() && window.login_overlay()->isVisible());
    LoginOverlay& overlay = *window.login_overlay();
    // Right after _check_auth, the overlay shows the checking state with its button hidden, before
    // any answer has arrived.
    QVERIFY(overlay.checking());
    QCOMPARE(overlay.subtitle_label()->text(), QString("Checking sign-in…"));
    QVERIFY(overlay.sign_in_button()->isHidden());
    QVERIFY(window.navigation_locked());
    verify_title_bar_uncovered(window, overlay);

    // The check ends by the deadline whatever the service does.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.checking(), MainWindow::SIGN_IN_CHECK_DEADLINE_MS * 2);
    QCOMPARE(overlay.isVisible(), locked);
    QCOMPARE(window.navigation_locked(), locked);
    if (locked) verify_locked_state(overlay);
    QCOMPARE(window.sign_in_offline(), offline);
    QCOMPARE(window.sign_in_retry_timer().isActive(), offline);
    // Offline retries come every 5 * 60 * 1000 ms, which is five minutes.
    if (offline) QCOMPARE(window.sign_in_retry_timer().interval(), 5 * 60 * 1000);
    // QTRY_COMPARE is used because the status line may update after the check ends.
    QTRY_COMPARE(window.status_line()->text().contains("OFFLINE"), offline);
    // The stored session is kept for offline use, and dropped by nobody.
    QCOMPARE(manager.session().access_token, stored.auth.access_token);
}

// An offline start followed by a service that answers 401 must turn into the lock, clearing the
// offline state and stopping the retry timer.
void LoginOverlayTest::offline_retry_still_locks_a_rejected_token() {
    const int port = free_port();
    AppConfig stored = with_stored_session(config(), "some.access.token", "some-refresh");
    stored.supabase.url = "http://127.0.0.1:" + std::to_string(port);
    SupabaseManager manager(stored);
    test::TempFacade store;
    MainWindow window(&store.db, AppConfig{});
    window.set_supabase_manager(&manager);
    window.show();
    window._check_auth();
    QTRY_VERIFY_WITH_TIMEOUT(window.sign_in_offline(), SIGN_IN_TIMEOUT_MS);
    QVERIFY(!window.navigation_locked());

    // The service is back and knows the token no more.
    RefusingService back(port, 401);
    // Calls the retry directly instead of waiting five minutes for the timer.
    window._retry_sign_in_check();
    QTRY_VERIFY_WITH_TIMEOUT(window.login_overlay()->isVisible(), SIGN_IN_TIMEOUT_MS);
    verify_locked_state(*window.login_overlay());
    QVERIFY(window.navigation_locked());
    QVERIFY(!window.sign_in_offline());
    QVERIFY(!window.sign_in_retry_timer().isActive());
    QVERIFY(!window.status_line()->text().contains("OFFLINE"));
}

void LoginOverlayTest::unreachable_service_is_named_on_the_lock() {
    AppConfig nowhere = config();
    // A free port with no listener, whose address the lock must name, both after the start-up
    // check and after a sign-in click.
    const std::string address = "http://127.0.0.1:" + std::to_string(free_port());
    nowhere.supabase.url = address;
    SupabaseManager manager(nowhere);
    test::TempFacade store;
    MainWindow window(&store.db, AppConfig{});
    window.set_supabase_manager(&manager);
    window.show();
    window._check_auth();
    QVERIFY(window.login_overlay() && window.login_overlay()->isVisible());
    const QString unreachable =
        QString("Cannot reach the sign-in service at %1.").arg(QString::fromStdString(address));
    QTRY_COMPARE_WITH_TIMEOUT(window.login_overlay()->subtitle_label()->text(), unreachable,
                              SIGN_IN_TIMEOUT_MS);
    // Starting the sign-in says it again once the page cannot load.
    QTest::mouseClick(window.login_overlay()->sign_in_button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.login_overlay()->subtitle_label()->text(), unreachable,
                              SIGN_IN_TIMEOUT_MS);
}

// Closing the window must not wait on a slow service: a request on a job gives up
// as soon as the job's owner goes, instead of running into its time-out.
void LoginOverlayTest::request_of_a_closing_window_gives_up() {
    FakeOpenAIServer slow;
    // Sends its answer only after 60 s, longer than the test waits.
    slow.set_reply({200, "{}", "application/json", std::chrono::seconds(60)});
    const AuthClient client("http://127.0.0.1:" + std::to_string(slow.port()), "anon-key");
    // Shared with the job's lambda, so the test can still read the result after the job ends.
    auto outcome = std::make_shared<std::string>();
    auto owner = std::make_unique<QObject>();
    // The job blocks inside get_user, and its done callback does nothing.
    run_job_once(
        owner.get(),
        [client, outcome](const JobStop&) {
            try {
                client.get_user("token");
                *outcome = "answered";
            } catch (const std::exception& error) {
                *outcome = error.what();
            }
            return true;
        },
        [](JobResult<bool>) {});
    // Waits until the request has reached the server, so the job is inside the call when the owner
    // goes.
    QTRY_COMPARE_WITH_TIMEOUT(slow.request_count(), std::size_t{1}, SIGN_IN_TIMEOUT_MS);
    // The owner's going waits for the job's thread, which has given up by then.
    owner.reset();
    // The outcome is exactly SIGN_IN_CANCELLED_MESSAGE: the request ended by cancellation, not by
    // an answer or a time-out.
    QCOMPARE(*outcome, std::string(SIGN_IN_CANCELLED_MESSAGE));
}

KESTROVA_TEST(LoginOverlayTest);
#include "test_login_overlay.moc"
