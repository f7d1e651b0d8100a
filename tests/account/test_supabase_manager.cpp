// The sign-in service against the real local account service: whether a stored
// session counts, refreshing (with rotation), signing out, the stored file, and
// services that are down or answer garbage.
#include <httplib.h>

#include <QTcpServer>
#include <QTest>
#include <chrono>
#include <fstream>
#include <thread>

#include "account/account_fixture.h"
#include "core/auth/supabase_manager.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

// Registering SessionCheck as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(kestrova::SessionCheck)

namespace {

// Wall-clock seconds since the epoch; tests build token expiry times relative to this value, such
// as now plus 3600 or now minus 10.
long long now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The config is taken by value and returned modified; the user id is always "stored-user".
AppConfig with_session(AppConfig config, const std::string& access, const std::string& refresh) {
    config.auth.access_token = access;
    config.auth.refresh_token = refresh;
    config.auth.user_id = "stored-user";
    return config;
}

// A server on a free port that answers every request with text that is not JSON,
// with the given status.
class GarbageService {
public:
    // The ".*" pattern routes every GET and POST path to the same handler. Binding happens before
    // the thread starts, so url() is valid as soon as the constructor returns, and the body is
    // labelled application/json although it does not parse as JSON.
    explicit GarbageService(int status = 200) {
        const auto answer = [status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content("<html>{{{ not json", "application/json");
        };
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        port_ = free_port();
        server_.bind_to_port("127.0.0.1", port_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~GarbageService() {
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace

// One AccountServiceProcess is shared by every test. Each test signs up under its own email so
// accounts do not collide, and init() removes the config file so no test sees a file saved by an
// earlier one.
class SupabaseManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { service_ = std::make_unique<AccountServiceProcess>(); }
    void cleanupTestCase() { service_.reset(); }
    void init() { remove_config_file(); }

    void session_validity_data();
    void session_validity();
    void expired_token_is_refreshed_and_stored();
    void reused_refresh_token_fails();
    void unreachable_or_garbage_service_data();
    void unreachable_or_garbage_service();
    void missing_credentials_come_from_the_environment();
    void clear_session_signs_out_at_the_service();
    void storing_keeps_other_values_of_the_file();
    void refresh_leaves_an_unreadable_file_alone();

private:
    // Created in initTestCase and reset in cleanupTestCase, so the service process outlives each
    // individual test.
    std::unique_ptr<AccountServiceProcess> service_;
};

void SupabaseManagerTest::session_validity_data() {
    QTest::addColumn<QString>("access");   // "valid", "forged", "expired", "none"
    QTest::addColumn<QString>("refresh");  // "valid", "bogus", "none"
    QTest::addColumn<bool>("authenticated");
    // The rows show that a valid refresh token rescues a forged or expired access token, while a
    // missing access token is not rescued even when the refresh token is valid.
    QTest::newRow("valid token") << "valid"
                                 << "none" << true;
    QTest::newRow("no token") << "none"
                              << "valid" << false;
    QTest::newRow("forged token, no refresh") << "forged"
                                              << "none" << false;
    QTest::newRow("forged token, valid refresh") << "forged"
                                                 << "valid" << true;
    QTest::newRow("expired token, bogus refresh") << "expired"
                                                  << "bogus" << false;
    QTest::newRow("expired token, valid refresh") << "expired"
                                                  << "valid" << true;
}

void SupabaseManagerTest::session_validity() {
    QFETCH(QString, access);
    QFETCH(QString, refresh);
    QFETCH(bool, authenticated);
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '-').remove(',');
    const auto session = service_->sign_up(tag.toStdString() + "@validity.test");
    const std::string valid = session["access_token"];
    std::string access_token;
    if (access == "valid") access_token = valid;
    if (access == "forged")
        access_token = forged_token(account::SigningKey{}, session, now_seconds() + 3600);
    if (access == "expired")
        access_token = forged_token(service_->signing_key(), session, now_seconds() - 10);
    std::string refresh_token;
    if (refresh == "valid") refresh_token = session["refresh_token"];
    if (refresh == "bogus") refresh_token = "not-a-refresh-token";

    SupabaseManager manager(with_session(service_->config(), access_token, refresh_token));
    QVERIFY(manager.has_client());
    QCOMPARE(manager.is_authenticated(), authenticated);
}

void SupabaseManagerTest::expired_token_is_refreshed_and_stored() {
    const auto session = service_->sign_up("expired@refresh.test");
    const std::string expired = forged_token(service_->signing_key(), session, now_seconds() - 10);
    const std::string old_refresh = session["refresh_token"];
    SupabaseManager manager(with_session(service_->config(), expired, old_refresh));
    ConsoleCapture capture;
    // The expired token makes is_authenticated refresh the session, which must rotate both tokens
    // and save them.
    QVERIFY(manager.is_authenticated());

    const AuthConfig stored = manager.session();
    QVERIFY(stored.access_token != expired);
    QVERIFY(stored.refresh_token != old_refresh);
    QCOMPARE(service_->get_user(stored.access_token).status, 200);
    // Saved to the file, protected, and never printed.
    const AppConfig reloaded = load_config();
    QCOMPARE(reloaded.auth.access_token, stored.access_token);
    QCOMPARE(reloaded.auth.refresh_token, stored.refresh_token);
    const std::string file = config_file_text();
    QVERIFY(file.find(stored.access_token) == std::string::npos);
    QVERIFY(file.find(stored.refresh_token) == std::string::npos);
    QVERIFY(capture.text().find(stored.refresh_token) == std::string::npos);
    // The old refresh token is spent.
    QCOMPARE(
        service_->post("token?grant_type=refresh_token", {{"refresh_token", old_refresh}}).status,
        400);
}

void SupabaseManagerTest::reused_refresh_token_fails() {
    const auto session = service_->sign_up("reuse@refresh.test");
    const std::string refresh = session["refresh_token"];
    // Using the refresh token here spends it before the manager can, so the manager's own refresh
    // is a reuse.
    QCOMPARE(service_->post("token?grant_type=refresh_token", {{"refresh_token", refresh}}).status,
             200);

    SupabaseManager manager(with_session(service_->config(), "", refresh));
    ConsoleCapture capture;
    QVERIFY(!manager.refresh_session());
    QVERIFY2(capture.text().find("Failed to refresh session: ") != std::string::npos,
             capture.text().c_str());
    QVERIFY(capture.text().find(refresh) == std::string::npos);
    // A failed refresh leaves the stored refresh token in place rather than clearing it.
    QCOMPARE(manager.session().refresh_token, refresh);
    // Reuse ends the whole session: the token the other party holds stops working too.
    QCOMPARE(service_->get_user(session["access_token"]).status, 401);
}

void SupabaseManagerTest::unreachable_or_garbage_service_data() {
    QTest::addColumn<QString>("kind");  // "down", "silent", or the status of a garbage answer
    QTest::addColumn<SessionCheck>("check");
    QTest::addColumn<QString>("line");  // what the console says
    // Nothing that answers says anything of the session: it stays for offline use.
    QTest::newRow("down") << "down" << SessionCheck::Unreachable << "Sign-in service unreachable: ";
    QTest::newRow("silent") << "silent" << SessionCheck::Unreachable
                            << "Sign-in service unreachable: ";
    QTest::newRow("unavailable (503)")
        << "503" << SessionCheck::Unreachable << "Sign-in service unreachable: ";
    QTest::newRow("bad gateway (502)")
        << "502" << SessionCheck::Unreachable << "Sign-in service unreachable: ";
    // An answer that is no session, or a refusal, is one.
    QTest::newRow("garbage") << "200" << SessionCheck::Invalid << "Failed to refresh session: ";
    QTest::newRow("rejected") << "401" << SessionCheck::Invalid << "Failed to refresh session: ";
}

void SupabaseManagerTest::unreachable_or_garbage_service() {
    QFETCH(QString, kind);
    QFETCH(SessionCheck, check);
    QFETCH(QString, line);
    std::unique_ptr<GarbageService> junk;
    QTcpServer silent;
    AppConfig config = with_session(AppConfig{}, "some.access.token", "some-refresh");
    // A non-empty anon key together with the URL gives the manager a client, so the check actually
    // contacts the URL.
    config.supabase.anon_key = "key";
    if (kind == "down") {
        // Nothing is bound to this port in the test, so connecting to it finds no listener.
        config.supabase.url = "http://127.0.0.1:" + std::to_string(free_port());
    } else if (kind == "silent") {
        // Takes the connection and the request, and never answers.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        config.supabase.url = "http://127.0.0.1:" + std::to_string(silent.serverPort());
    } else {
        junk = std::make_unique<GarbageService>(kind.toInt());
        config.supabase.url = junk->url();
    }
    SupabaseManager manager(config);
    ConsoleCapture capture;
    // The 500 ms limit is what ends the silent row, where the request is accepted but never
    // answered.
    QCOMPARE(manager.check_session(std::chrono::milliseconds(500)), check);
    QVERIFY2(capture.text().find(line.toStdString()) != std::string::npos, capture.text().c_str());
    QVERIFY(capture.text().find("some-refresh") == std::string::npos);
    // Every row, including the Invalid ones, keeps both stored tokens unchanged.
    QCOMPARE(manager.session().access_token, std::string("some.access.token"));
    QCOMPARE(manager.session().refresh_token, std::string("some-refresh"));
    // The silent row skips these calls, which would go to a server that never answers.
    if (kind != "silent") {
        // Any server that answers counts as reachable, even one returning garbage; only the down
        // row is unreachable.
        QCOMPARE(manager.service_reachable(), kind != "down");
        QVERIFY(!manager.is_authenticated());
    }
}

void SupabaseManagerTest::missing_credentials_come_from_the_environment() {
    const auto session = service_->sign_up("env@credentials.test");
    const AppConfig stored = with_session(AppConfig{}, session["access_token"], "");
    {
        ScopedEnvVar url("SUPABASE_URL", std::nullopt);
        ScopedEnvVar key("SUPABASE_ANON_KEY", std::nullopt);
        ConsoleCapture capture;
        SupabaseManager manager(stored);
        QVERIFY(!manager.has_client());
        QVERIFY(!manager.is_authenticated());
        // The whole captured text must equal this one line, so nothing else may be printed.
        QCOMPARE(capture.text(), std::string("Warning: Supabase credentials not found.\n"));
    }
    ScopedEnvVar url("SUPABASE_URL", service_->url());
    ScopedEnvVar key("SUPABASE_ANON_KEY", service_->anon_key());
    // With the environment supplying the URL and key, the stored access token alone is enough to
    // authenticate.
    ScopedEnvVar login("KESTROVA_LOGIN_URL", service_->url() + "/signin?next=/callback");
    SupabaseManager manager(stored);
    QVERIFY(manager.is_authenticated());
    QCOMPARE(manager.login_url(), service_->url() + "/signin?next=/callback");
}

void SupabaseManagerTest::clear_session_signs_out_at_the_service() {
    const auto session = service_->sign_up("signout@clear.test");
    SupabaseManager manager(
        with_session(service_->config(), session["access_token"], session["refresh_token"]));
    // store_session writes the session into memory and into the config file, so the clear below
    // has something to remove from both.
    manager.store_session(session["access_token"], session["refresh_token"], "u");
    // A copy is taken before clear_session empties the in-memory session, because
    // end_session_at_service needs the tokens to revoke.
    const AuthConfig ended = manager.session();
    manager.clear_session();
    manager.end_session_at_service(ended);
    QCOMPARE(manager.session(), AuthConfig{});
    QCOMPARE(load_config().auth, AuthConfig{});
    QVERIFY(!manager.is_authenticated());
    // Signing out revokes both tokens at the service: the access token gets 401 and the refresh
    // token 400.
    QCOMPARE(service_->get_user(session["access_token"]).status, 401);
    QCOMPARE(
        service_
            ->post("token?grant_type=refresh_token", {{"refresh_token", session["refresh_token"]}})
            .status,
        400);
}

void SupabaseManagerTest::storing_keeps_other_values_of_the_file() {
    AppConfig other;
    other.openai.model = "gpt-4o-mini";
    other.openai.api_key = "sk-other-secret";
    other.general.design = "Daylight";
    other.auth.full_name = "Ada";
    save_config(other);
    {
        std::ofstream append(get_config_path(), std::ios::app);
        append << "\n[plugins]\nfuture_key = \"kept\"\n";
    }
    // The manager holds defaults for every other field, so writing its whole config would
    // overwrite the values saved above; the checks below require them kept.
    SupabaseManager manager(AppConfig{});  // holds defaults for everything else
    manager.store_session("access.t.k", "refresh-tk", "user-1");

    const AppConfig reloaded = load_config();
    QCOMPARE(reloaded.openai.model, std::string("gpt-4o-mini"));
    QCOMPARE(reloaded.openai.api_key, std::string("sk-other-secret"));
    QCOMPARE(reloaded.general.design, std::string("Daylight"));
    QCOMPARE(reloaded.auth.full_name, std::string("Ada"));
    QCOMPARE(reloaded.auth.access_token, std::string("access.t.k"));
    QCOMPARE(reloaded.auth.user_id, std::string("user-1"));
    const std::string file = config_file_text();
    QVERIFY(file.find("future_key = \"kept\"") != std::string::npos);
    // Neither the new tokens nor the stored API key may appear as plain text in the file.
    for (const char* secret : {"access.t.k", "refresh-tk", "sk-other-secret"}) {
        QVERIFY2(file.find(secret) == std::string::npos, secret);
    }
}

void SupabaseManagerTest::refresh_leaves_an_unreadable_file_alone() {
    const auto session = service_->sign_up("typo@refresh.test");
    const std::string expired = forged_token(service_->signing_key(), session, now_seconds() - 10);
    SupabaseManager manager(with_session(service_->config(), expired, session["refresh_token"]));
    // The "[openai" header is never closed, so this text does not parse as a config file.
    const std::string hand_edited = "[general]\nlanguage = \"de\"\n[openai\nmodel = \"x\"\n";
    std::filesystem::create_directories(get_config_path().parent_path());
    // Binary mode writes the bytes unchanged, so the exact comparison with config_file_text()
    // holds.
    std::ofstream(get_config_path(), std::ios::binary) << hand_edited;

    ConsoleCapture capture;
    QVERIFY(manager.is_authenticated());
    // The refresh succeeds, but the file that could not be read is left byte for byte as it was.
    QCOMPARE(config_file_text(), hand_edited);
    // The fresh session is the one in use, though only memory holds it.
    const AuthConfig fresh = manager.session();
    QVERIFY(fresh.access_token != expired);
    QCOMPARE(service_->get_user(fresh.access_token).status, 200);
    // A second call authenticates with the refreshed token held in memory and still leaves the
    // file untouched.
    QVERIFY(manager.is_authenticated());
    QCOMPARE(config_file_text(), hand_edited);
    QVERIFY(capture.text().find(fresh.refresh_token) == std::string::npos);
    // The unparsable file is removed here as well as by the next init().
    remove_config_file();
}

KESTROVA_TEST(SupabaseManagerTest);
#include "test_supabase_manager.moc"
