// The loopback callback server on a real socket: what each request gets, the
// session it keeps, the console lines (never a token), the stop flag and a taken port.
#include <httplib.h>

#include <QTest>
#include <system_error>

#include "account/account_fixture.h"
#include "core/auth/callback_server.h"
#include "support/console_capture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

class CallbackServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void other_requests_keep_serving();
    void console_names_keys_but_never_tokens();
    void stop_flag_closes_the_socket();
    void taken_port_is_an_os_error();
    void query_parsing_data();
    void query_parsing();
};

void CallbackServerTest::answers_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("success");  // success page and a record; else the bridge page
    QTest::addColumn<QString>("access_token");
    QTest::addColumn<QString>("refresh_token");
    QTest::addColumn<QString>("user_id");

    QTest::newRow("full session") << "/callback?access_token=a.b.c&refresh_token=r1&user_id=u1"
                                  << true << "a.b.c"
                                  << "r1"
                                  << "u1";
    QTest::newRow("no refresh token") << "/callback?access_token=tok&user_id=u2" << true << "tok"
                                      << ""
                                      << "u2";
    QTest::newRow("first of repeated keys")
        << "/callback?access_token=first&access_token=second" << true << "first"
        << ""
        << "";
    QTest::newRow("any path") << "/elsewhere?access_token=tok" << true << "tok"
                              << ""
                              << "";
    QTest::newRow("escaped value") << "/callback?access_token=a%2Eb&user_id=x%20y" << true << "a.b"
                                   << ""
                                   << "x y";
    QTest::newRow("empty token") << "/callback?access_token=&user_id=u" << false << ""
                                 << ""
                                 << "";
    QTest::newRow("no query") << "/callback" << false << ""
                              << ""
                              << "";
    QTest::newRow("error from the page")
        << "/callback?error=access_denied&error_description=Denied" << false << ""
        << ""
        << "";
    QTest::newRow("malformed escapes") << "/callback?%zz=%&&=&access_token" << false << ""
                                       << ""
                                       << "";
    QTest::newRow("token with a line break")
        << "/callback?access_token=a%0D%0AX-Evil:%201" << false << ""
        << ""
        << "";
}

void CallbackServerTest::answers() {
    QFETCH(QString, target);
    QFETCH(bool, success);
    QFETCH(QString, access_token);
    QFETCH(QString, refresh_token);
    QFETCH(QString, user_id);
    const auto server = CallbackServer::start(free_port());
    const HttpAnswer answer = http_get(server->port(), target.toStdString());
    QCOMPARE(answer.status, 200);
    const auto record = server->callback();
    QCOMPARE(record.has_value(), success);
    if (success) {
        QVERIFY(answer.body.find("ACCESS GRANTED") != std::string::npos);
        QCOMPARE(QString::fromStdString(record->access_token), access_token);
        QCOMPARE(QString::fromStdString(record->refresh_token), refresh_token);
        QCOMPARE(QString::fromStdString(record->user_id), user_id);
        // A session ends the serving loop.
        QTRY_VERIFY(!server->is_running());
    } else {
        QVERIFY(answer.body.find("Synchronizing secure session tokens...") != std::string::npos);
        QVERIFY(server->is_running());
    }
}

void CallbackServerTest::other_requests_keep_serving() {
    const auto server = CallbackServer::start(free_port());
    const HttpAnswer oversized =
        http_get(server->port(), "/callback?access_token=" + std::string(20'000, 'x'));
    QVERIFY(oversized.status >= 400);
    const HttpAnswer favicon = http_get(server->port(), "/favicon.ico");
    QCOMPARE(favicon.status, 404);
    QVERIFY(favicon.body.empty());
    QCOMPARE(http_post_form(server->port(), "/callback", "access_token=tok").status, 501);
    QVERIFY(!server->callback());
    QVERIFY(server->is_running());
    QCOMPARE(http_get(server->port(), "/callback?access_token=tok").status, 200);
    QVERIFY(server->callback());
}

void CallbackServerTest::console_names_keys_but_never_tokens() {
    ConsoleCapture capture;
    const auto server = CallbackServer::start(free_port());
    http_get(server->port(), "/callback?access_token=SECRET-A&refresh_token=SECRET-R&user_id=u");
    const std::string text = capture.text();
    QVERIFY2(text.find("[AuthServer] Received request: /callback\n") != std::string::npos,
             text.c_str());
    QVERIFY2(text.find("[AuthServer] Query components: ['access_token', 'refresh_token', "
                       "'user_id']\n") != std::string::npos,
             text.c_str());
    QVERIFY(text.find("SECRET") == std::string::npos);
}

void CallbackServerTest::stop_flag_closes_the_socket() {
    const auto server = CallbackServer::start(free_port());
    const int port = server->port();
    QVERIFY(server->is_running());
    server->set_stop();
    QTRY_VERIFY_WITH_TIMEOUT(!server->is_running(), 5000);
    QCOMPARE(http_get(port, "/callback").status, 0);
}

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
    QTest::newRow("blank values dropped") << "a=&b=2&c" << QStringList{"b=2"};
    QTest::newRow("first value kept") << "a=1&a=2" << QStringList{"a=1"};
    QTest::newRow("plus and escapes") << "a=x+y%21" << QStringList{"a=x y!"};
    QTest::newRow("broken escapes kept") << "a=%2&b=%g1" << QStringList{"a=%2", "b=%g1"};
    QTest::newRow("empty pieces") << "&&a=1&&" << QStringList{"a=1"};
}

void CallbackServerTest::query_parsing() {
    QFETCH(QString, query);
    QFETCH(QStringList, pairs);
    QStringList parsed;
    for (const auto& [key, value] : parse_callback_query(query.toStdString())) {
        parsed << QString::fromStdString(key + "=" + value);
    }
    QCOMPARE(parsed, pairs);
}

KESTROVA_TEST(CallbackServerTest);
#include "test_callback_server.moc"
