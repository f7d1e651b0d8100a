// The loopback callback server on a real socket: what each request gets, the
// session it keeps, the console lines (never a token), the stop flag and a taken port.
#include <httplib.h>

#include <QTest>
#include <cctype>
#include <system_error>

#include "account/account_fixture.h"
#include "core/auth/callback_server.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// In a target, {state} stands for the server's state.
std::string with_server_state(const QString& target, const CallbackServer& server) {
    // Runs the loopback callback server on real sockets and checks what each kind of request gets
    // back. Data rows send GET callbacks and form-POST hand-overs, with the server's state put in
    // by with_server_state, then compare the status, the page text and the session record. A
    // request is granted only with the exact state and a usable access token, and a grant ends the
    // serving loop. Other tests cover requests that leave the server serving, fresh URL-safe
    // states, console lines that name keys but never values, the stop flag, a port already in use,
    // and parse_callback_query.
    return QString(target).replace("{state}", QString::fromStdString(server.state())).toStdString();
}

}  // namespace

class CallbackServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void hand_over_by_post_data();
    void hand_over_by_post();
    void other_requests_keep_serving();
    void states_are_fresh_and_url_safe();
    void console_names_keys_but_never_tokens();
    void stop_flag_closes_the_socket();
    void taken_port_is_an_os_error();
    void query_parsing_data();
    void query_parsing();
};

void CallbackServerTest::answers_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("page");  // "granted" (and a record), "bridge" or "refused"
    QTest::addColumn<QString>("access_token");
    QTest::addColumn<QString>("refresh_token");
    QTest::addColumn<QString>("user_id");

    // The {state} placeholder is filled in for each run. Granted rows also give the record's
    // expected fields, left empty where the request carries none.
    QTest::newRow("full session")
        << "/callback?access_token=a.b.c&refresh_token=r1&user_id=u1&state={state}"
        << "granted"
        << "a.b.c"
        << "r1"
        << "u1";
    QTest::newRow("no refresh token") << "/callback?state={state}&access_token=tok&user_id=u2"
                                      << "granted"
                                      << "tok"
                                      << ""
                                      << "u2";
    // With repeated keys only the first value of each counts, so the first state, which is the
    // server's own, grants the session.
    QTest::newRow("first of repeated keys")
        << "/callback?access_token=first&access_token=second&state={state}&state=other"
        << "granted"
        << "first"
        << ""
        << "";
    // A GET's path is not checked: any path that carries the right state and a token is granted.
    QTest::newRow("any path") << "/elsewhere?access_token=tok&state={state}"
                              << "granted"
                              << "tok"
                              << ""
                              << "";
    // %2E and %20 are decoded before the record is made, giving a.b and x y.
    QTest::newRow("escaped value") << "/callback?access_token=a%2Eb&user_id=x%20y&state={state}"
                                   << "granted"
                                   << "a.b"
                                   << ""
                                   << "x y";
    // Without the server's exact state a token is refused with 403; the row below shows that a
    // state with one extra character counts as another state.
    QTest::newRow("no state") << "/callback?access_token=planted&user_id=u"
                              << "refused"
                              << ""
                              << ""
                              << "";
    QTest::newRow("another state") << "/callback?access_token=planted&state=guessed-state"
                                   << "refused"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("state with more after it") << "/callback?access_token=planted&state={state}x"
                                              << "refused"
                                              << ""
                                              << ""
                                              << "";
    // An empty token counts as no session: the bridge page, whose script reads a fragment, is
    // served with 200 and nothing is recorded.
    QTest::newRow("empty token") << "/callback?access_token=&user_id=u&state={state}"
                                 << "bridge"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("no query") << "/callback"
                              << "bridge"
                              << ""
                              << ""
                              << "";
    QTest::newRow("error from the page")
        << "/callback?error=access_denied&error_description=Denied&state={state}"
        << "bridge"
        << ""
        << ""
        << "";
    // Broken escapes, empty keys and a key with no value must not fail the request; with no usable
    // token the bridge page is served.
    QTest::newRow("malformed escapes") << "/callback?%zz=%&&=&access_token"
                                       << "bridge"
                                       << ""
                                       << ""
                                       << "";
    // A token whose decoded value contains CR LF is not accepted: the bridge page is served and
    // nothing is recorded.
    QTest::newRow("token with a line break")
        << "/callback?access_token=a%0D%0AX-Evil:%201&state={state}"
        << "bridge"
        << ""
        << ""
        << "";
}

void CallbackServerTest::answers() {
    QFETCH(QString, target);
    QFETCH(QString, page);
    QFETCH(QString, access_token);
    QFETCH(QString, refresh_token);
    QFETCH(QString, user_id);
    const auto server = CallbackServer::start(free_port());
    // The state is filled in only after start, because each server makes a new one.
    const HttpAnswer answer = http_get(server->port(), with_server_state(target, *server));
    // Refused requests get 403; granted and bridge answers both get 200 and differ only in their
    // body and in whether a record exists.
    QCOMPARE(answer.status, page == "refused" ? 403 : 200);
    const auto record = server->callback();
    QCOMPARE(record.has_value(), page == "granted");
    if (page == "granted") {
        QVERIFY(answer.body.find("ACCESS GRANTED") != std::string::npos);
        QCOMPARE(QString::fromStdString(record->access_token), access_token);
        QCOMPARE(QString::fromStdString(record->refresh_token), refresh_token);
        QCOMPARE(QString::fromStdString(record->user_id), user_id);
        // A session ends the serving loop.
        QTRY_VERIFY(!server->is_running());
    } else {
        const char* expected =
            page == "refused" ? "SIGN-IN REFUSED" : "Synchronizing secure session tokens...";
        QVERIFY2(answer.body.find(expected) != std::string::npos, answer.body.c_str());
        // Refused and bridge answers leave the server waiting for the real session.
        QVERIFY(server->is_running());
    }
}

void CallbackServerTest::hand_over_by_post_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("origin");  // "own" for the server's own
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("granted");
    const QString session = "access_token=a.b.c&refresh_token=r1&user_id=u1";
    QTest::newRow("from the bridge page") << "/callback" << session + "&state={state}"
                                          << "own" << 200 << true;
    // A POST with no Origin header is accepted like one from the server's own page; only a foreign
    // origin is refused.
    QTest::newRow("without an origin") << "/callback" << session + "&state={state}"
                                       << "" << 200 << true;
    QTest::newRow("another state") << "/callback" << session + "&state=guessed"
                                   << "own" << 403 << false;
    QTest::newRow("no state") << "/callback" << session << "own" << 403 << false;
    QTest::newRow("another site's form") << "/callback" << session + "&state={state}"
                                         << "https://evil.test" << 403 << false;
    // Unlike a GET, a POST is taken only on /callback, and any other path gets 501.
    QTest::newRow("another path") << "/elsewhere" << session + "&state={state}"
                                  << "own" << 501 << false;
    // 20000 padding characters put the body over the server's limit, and the request gets 413.
    QTest::newRow("oversized body")
        << "/callback" << session + "&state={state}&padding=" + QString(20'000, 'x') << "own" << 413
        << false;
    // The correct state without a token is answered with 200 but leaves no record.
    QTest::newRow("no session") << "/callback"
                                << "error=access_denied&state={state}"
                                << "own" << 200 << false;
}

void CallbackServerTest::hand_over_by_post() {
    QFETCH(QString, target);
    QFETCH(QString, body);
    QFETCH(QString, origin);
    QFETCH(int, status);
    QFETCH(bool, granted);
    const auto server = CallbackServer::start(free_port());
    // The Origin that a page served by this server would send: scheme, loopback address and port.
    const std::string own = "http://127.0.0.1:" + std::to_string(server->port());
    const HttpAnswer answer =
        http_post_form(server->port(), target.toStdString(), with_server_state(body, *server),
                       origin == "own" ? own : origin.toStdString());
    QCOMPARE(answer.status, status);
    QCOMPARE(server->callback().has_value(), granted);
    if (granted) {
        QVERIFY(answer.body.find("ACCESS GRANTED") != std::string::npos);
        QCOMPARE(server->callback()->access_token, std::string("a.b.c"));
        QCOMPARE(server->callback()->refresh_token, std::string("r1"));
        QCOMPARE(server->callback()->user_id, std::string("u1"));
        return;
    }
    // Whatever was refused, the real hand-over still gets through.
    QVERIFY(server->is_running());
    QCOMPARE(http_post_form(server->port(), "/callback",
                            "access_token=real&state=" + server->state(), own)
                 .status,
             200);
    QCOMPARE(server->callback()->access_token, std::string("real"));
}

// Oversized requests, an unknown file and a POST to the wrong path all get errors and leave the
// server running; the favicon request gets an empty 404 rather than the bridge page.
void CallbackServerTest::other_requests_keep_serving() {
    const auto server = CallbackServer::start(free_port());
    const HttpAnswer oversized =
        http_get(server->port(), "/callback?access_token=" + std::string(20'000, 'x'));
    // Only an error status is required for the 20000-character target, not a particular code.
    QVERIFY(oversized.status >= 400);
    const HttpAnswer favicon = http_get(server->port(), "/favicon.ico");
    QCOMPARE(favicon.status, 404);
    QVERIFY(favicon.body.empty());
    QCOMPARE(http_post_form(server->port(), "/", "access_token=tok").status, 501);
    QVERIFY(!server->callback());
    QVERIFY(server->is_running());
    // A GET with the right state, sent after all of these, is still granted.
    QCOMPARE(http_get(server->port(), "/callback?access_token=tok&state=" + server->state()).status,
             200);
    QVERIFY(server->callback());
}

// Two servers started one after the other must not share a state, and each state uses only
// letters, digits, '-' and '_', so it goes into a query without escaping.
void CallbackServerTest::states_are_fresh_and_url_safe() {
    const auto first = CallbackServer::start(free_port());
    const auto second = CallbackServer::start(free_port());
    QVERIFY(first->state() != second->state());
    for (const std::string& state : {first->state(), second->state()}) {
        // 128 bits take at least 22 characters of base64.
        QVERIFY2(state.size() >= 22, state.c_str());
        for (const char c : state) {
            QVERIFY2(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_',
                     state.c_str());
        }
    }
}

// Both a refused GET and a granted POST are logged. The lines list the keys in their order, but
// neither the SECRET values nor the state may appear anywhere in the captured output.
void CallbackServerTest::console_names_keys_but_never_tokens() {
    ConsoleCapture capture;
    const auto server = CallbackServer::start(free_port());
    // This GET carries no state, so it is refused; the POST below carries the state and is the one
    // granted.
    http_get(server->port(), "/callback?access_token=SECRET-A&refresh_token=SECRET-R&user_id=u");
    http_post_form(server->port(), "/callback",
                   "access_token=SECRET-B&refresh_token=SECRET-S&state=" + server->state());
    const std::string text = capture.text();
    QVERIFY2(text.find("[AuthServer] Received request: /callback\n") != std::string::npos,
             text.c_str());
    QVERIFY2(text.find("[AuthServer] Query components: ['access_token', 'refresh_token', "
                       "'user_id']\n") != std::string::npos,
             text.c_str());
    QVERIFY2(text.find("[AuthServer] Refused a session without this sign-in's state.\n") !=
                 std::string::npos,
             text.c_str());
    QVERIFY2(text.find("[AuthServer] Received hand-over: /callback\n") != std::string::npos,
             text.c_str());
    QVERIFY2(text.find("[AuthServer] Body components: ['access_token', 'refresh_token', "
                       "'state']\n") != std::string::npos,
             text.c_str());
    QVERIFY(text.find("SECRET") == std::string::npos);
    QVERIFY(text.find(server->state()) == std::string::npos);
}

// set_stop ends the loop and closes the socket, so a later request gets no answer at all, which
// http_get reports as status 0.
void CallbackServerTest::stop_flag_closes_the_socket() {
    const auto server = CallbackServer::start(free_port());
    const int port = server->port();
    QVERIFY(server->is_running());
    server->set_stop();
    QTRY_VERIFY_WITH_TIMEOUT(!server->is_running(), 5000);
    QCOMPARE(http_get(port, "/callback").status, 0);
}

// Starting a second server on a port that is in use throws std::system_error with address_in_use,
// and the first server keeps running.
void CallbackServerTest::taken_port_is_an_os_error() {
    const auto first = CallbackServer::start(free_port());
    try {
        CallbackServer::start(first->port());
        QFAIL("a second server started on a taken port");
    } catch (const std::system_error& error) {
        QVERIFY(error.code() == std::errc::address_in_use);
    }
    QVERIFY(first->is_running());
}

void CallbackServerTest::query_parsing_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("pairs");  // key=value, in order
    QTest::newRow("plain") << "a=1&b=2" << QStringList{"a=1", "b=2"};
    // Keys with an empty value, like a, or with no '=', like c, are dropped.
    QTest::newRow("blank values dropped") << "a=&b=2&c" << QStringList{"b=2"};
    QTest::newRow("first value kept") << "a=1&a=2" << QStringList{"a=1"};
    // '+' decodes to a space and %21 to '!', as in form encoding.
    QTest::newRow("plus and escapes") << "a=x+y%21" << QStringList{"a=x y!"};
    // An escape with too few digits or with non-hex digits is kept as written instead of failing.
    QTest::newRow("broken escapes kept") << "a=%2&b=%g1" << QStringList{"a=%2", "b=%g1"};
    // Empty pieces between '&' separators are skipped.
    QTest::newRow("empty pieces") << "&&a=1&&" << QStringList{"a=1"};
}

void CallbackServerTest::query_parsing() {
    QFETCH(QString, query);
    QFETCH(QStringList, pairs);
    QStringList parsed;
    // Each pair is rebuilt as key=value in the order parse_callback_query returns them, so the
    // comparison checks the order as well.
    for (const auto& [key, value] : parse_callback_query(query.toStdString())) {
        parsed << QString::fromStdString(key + "=" + value);
    }
    QCOMPARE(parsed, pairs);
}

KESTROVA_TEST(CallbackServerTest);
#include "test_callback_server.moc"
