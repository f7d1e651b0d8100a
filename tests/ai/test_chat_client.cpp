#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDeadlineTimer>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ai_fixture.h"
#include "core/ai/chat_client.h"
#include "core/error.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;
using json = nlohmann::ordered_json;

namespace {

ChatRequest simple_request(bool json_object = false) {
    ChatRequest request;
    request.model = "gpt-4";
    request.messages = {{"system", "Be brief."}, {"user", "Say \"hi\" \u00e9"}};
    request.temperature = 0.3;
    request.json_object_response = json_object;
    return request;
}

// A self-signed certificate for 127.0.0.1 that no system trusts.
constexpr const char* UNTRUSTED_CERTIFICATE = R"(-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIUb+LGBJqZedeDmsPy7K38poFOc0gwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTEyMDgyNloYDzIxMjYxMTIx
MTIwODI2WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAR0Q6Ug4I1GQuaHc/yWWDtohITfi/+QsnjWqGynHfHGTK3CovnTBVM9
V6OX+sCv0dEF0I4lrwjQC5g1le7+Arnro2QwYjAdBgNVHQ4EFgQULimZg1shjSYO
vg2103gVG0AT1HIwHwYDVR0jBBgwFoAULimZg1shjSYOvg2103gVG0AT1HIwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQDbuAPMHaPvFwgFsf7xpoXhAT0PaIFM32uBpbnQDJEhMQIhAL7007TtYtajiGMY
UYFDB0NAeHLT75BfXI1h1B4LFfa4
-----END CERTIFICATE-----
)";
constexpr const char* UNTRUSTED_KEY = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgP+NnGk8XOBPRd9ID
YBS3f9vytqNrOCFpvKHctxaPkF2hRANCAAR0Q6Ug4I1GQuaHc/yWWDtohITfi/+Q
snjWqGynHfHGTK3CovnTBVM9V6OX+sCv0dEF0I4lrwjQC5g1le7+Arnr
-----END PRIVATE KEY-----
)";

std::string write_file(const QTemporaryDir& dir, const char* name, const char* text) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) return {};
    return path.toStdString();
}

}  // namespace

class ChatClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sends_the_request_the_service_expects();
    void sends_the_json_object_response_format();
    void base_address_follows_the_environment();
    void reads_the_first_choice();
    void bad_replies_give_readable_errors_data();
    void bad_replies_give_readable_errors();
    void key_is_never_shown_in_errors();
    void error_texts_are_valid_utf8();
    void unreachable_or_slow_service_gives_readable_errors();
    void refuses_unsafe_addresses_and_keys_without_sending_data();
    void refuses_unsafe_addresses_and_keys_without_sending();
    void refuses_an_untrusted_certificate();
    void works_on_worker_threads_without_event_loop();
    void dropped_connection_is_not_sent_again();
};

void ChatClientTest::sends_the_request_the_service_expects() {
    FakeOpenAIServer server;
    server.reply_with_content("ok");
    ChatClient(TEST_API_KEY, server.base_url() + "/").complete(simple_request());

    QCOMPARE(server.request_count(), std::size_t{1});
    const RecordedRequest request = *server.last_request();
    QCOMPARE(request.method, std::string("POST"));
    QCOMPARE(request.path, std::string("/v1/chat/completions"));
    QCOMPARE(request.header("Authorization"), std::string("Bearer ") + TEST_API_KEY);
    QCOMPARE(request.header("Content-Type"), std::string("application/json"));
    const json expected = {
        {"model", "gpt-4"},
        {"messages",
         {{{"role", "system"}, {"content", "Be brief."}},
          {{"role", "user"}, {"content", "Say \"hi\" \u00e9"}}}},
        {"temperature", 0.3},
    };
    QCOMPARE(request_dump(request), expected.dump(2));
}

void ChatClientTest::sends_the_json_object_response_format() {
    FakeOpenAIServer server;
    server.reply_with_content("{}");
    ChatClient(TEST_API_KEY, server.base_url()).complete(simple_request(true));
    const json body = server.last_request()->json();
    QCOMPARE(body["response_format"].dump(), std::string(R"({"type":"json_object"})"));
    QCOMPARE(body.back().dump(), body["response_format"].dump());
}

void ChatClientTest::base_address_follows_the_environment() {
    {
        ScopedEnvVar unset("OPENAI_BASE_URL", std::nullopt);
        QCOMPARE(openai_base_url(), std::string("https://api.openai.com/v1"));
        QCOMPARE(ChatClient("k").base_url(), std::string("https://api.openai.com/v1"));
    }
    FakeOpenAIServer server;
    server.reply_with_content("from the environment");
    ScopedOpenAIBaseUrl pointed(server);
    QCOMPARE(openai_base_url(), server.base_url());
    QCOMPARE(ChatClient(TEST_API_KEY).complete(simple_request()),
             std::string("from the environment"));
}

void ChatClientTest::reads_the_first_choice() {
    FakeOpenAIServer server;
    const json body = {{"choices",
                        {{{"message", {{"role", "assistant"}, {"content", "first \u2713"}}}},
                         {{"message", {{"role", "assistant"}, {"content", "second"}}}}}}};
    server.set_reply({200, body.dump()});
    QCOMPARE(ChatClient(TEST_API_KEY, server.base_url()).complete(simple_request()),
             std::string("first \u2713"));
}

void ChatClientTest::bad_replies_give_readable_errors_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("kind");

    QTest::newRow("401 with the service's message")
        << 401
        << QString::fromStdString(FakeOpenAIServer::error_body("Incorrect API key provided."))
        << "OpenAI API error (HTTP 401): Incorrect API key provided."
        << "no answer";
    QTest::newRow("429 with the service's message")
        << 429 << QString::fromStdString(FakeOpenAIServer::error_body("Rate limit reached."))
        << "OpenAI API error (HTTP 429): Rate limit reached."
        << "no answer";
    QTest::newRow("502 page from a proxy")
        << 502 << "<html>Bad gateway</html>"
        << "OpenAI API error (HTTP 502): <html>Bad gateway</html>"
        << "no answer";
    QTest::newRow("500 without a body") << 500 << ""
                                        << "OpenAI API error (HTTP 500): Internal Server Error"
                                        << "no answer";
    QTest::newRow("200 that is not JSON") << 200 << "Hello"
                                          << "The OpenAI API sent a reply that is not JSON."
                                          << "unreadable reply";
    QTest::newRow("empty choices") << 200 << R"({"choices": []})"
                                   << "The OpenAI API reply holds no choices."
                                   << "unreadable reply";
    QTest::newRow("no choices key") << 200 << R"({"id": "x"})"
                                    << "The OpenAI API reply holds no choices."
                                    << "unreadable reply";
    QTest::newRow("null content")
        << 200 << R"({"choices": [{"message": {"role": "assistant", "content": null}}]})"
        << "The OpenAI API reply holds no message text."
        << "unreadable reply";
    QTest::newRow("choice without message") << 200 << R"({"choices": [{"index": 0}]})"
                                            << "The OpenAI API reply holds no message text."
                                            << "unreadable reply";
}

void ChatClientTest::bad_replies_give_readable_errors() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QFETCH(QString, kind);
    FakeOpenAIServer server;
    server.set_reply({status, body.toStdString()});
    const ChatClient client(TEST_API_KEY, server.base_url());
    QCOMPARE(QString::fromStdString(error_of([&] { client.complete(simple_request()); })),
             expected);
    QCOMPARE(QString::fromStdString(failure_of([&] { client.complete(simple_request()); })), kind);
}

void ChatClientTest::key_is_never_shown_in_errors() {
    FakeOpenAIServer server;
    server.reply_with_error(401, std::string("Incorrect API key provided: ") + TEST_API_KEY + ".");
    const std::string error =
        error_of([&] { ChatClient(TEST_API_KEY, server.base_url()).complete(simple_request()); });
    QCOMPARE(error, std::string("OpenAI API error (HTTP 401): Incorrect API key provided: ***."));
}

void ChatClientTest::error_texts_are_valid_utf8() {
    FakeOpenAIServer server;
    server.set_reply({502, "<p>caf\xC3\xA9 \xFF\xC3</p>", "text/html"});
    const std::string error =
        error_of([&] { ChatClient(TEST_API_KEY, server.base_url()).complete(simple_request()); });
    QCOMPARE(
        error,
        std::string("OpenAI API error (HTTP 502): <p>caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD</p>"));
}

namespace {

// A service that takes each request and closes the connection without a word, and
// counts the requests it was sent.
class DroppingService {
public:
    DroppingService() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DroppingService() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    int requests() const { return requests_; }

private:
    void serve() {
        while (true) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            // Read until the request's headers have come, then hang up.
            std::string received;
            char buffer[4096];
            while (received.find("\r\n\r\n") == std::string::npos) {
                const auto got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                received.append(buffer, static_cast<std::size_t>(got));
            }
            if (received.starts_with("POST")) ++requests_;
            ::close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> requests_ = 0;
    std::thread thread_;
};

}  // namespace

// A completion costs the user money: a connection dropped before any answer is an
// error, never a reason to send the same request again.
void ChatClientTest::dropped_connection_is_not_sent_again() {
    DroppingService service;
    const std::string error =
        error_of([&] { ChatClient(TEST_API_KEY, service.base_url()).complete(simple_request()); });
    QVERIFY2(error.starts_with("Could not reach the OpenAI API at "), error.c_str());
    QCOMPARE(service.requests(), 1);
}

void ChatClientTest::unreachable_or_slow_service_gives_readable_errors() {
    std::string dead_base;
    std::string dead_endpoint;
    {
        FakeOpenAIServer gone;
        dead_base = gone.base_url();
        dead_endpoint = dead_base + "/chat/completions";
    }
    QCOMPARE(error_of([&] { ChatClient(TEST_API_KEY, dead_base).complete(simple_request()); }),
             "Could not reach the OpenAI API at " + dead_endpoint + ": Connection refused");
    QCOMPARE(failure_of([&] { ChatClient(TEST_API_KEY, dead_base).complete(simple_request()); }),
             std::string("no answer"));

    FakeOpenAIServer slow;
    slow.set_reply({200, FakeOpenAIServer::completion_body("late"), "application/json",
                    std::chrono::seconds(30)});
    const ChatClient impatient(TEST_API_KEY, slow.base_url(), std::chrono::milliseconds(250));
    QCOMPARE(error_of([&] { impatient.complete(simple_request()); }),
             std::string("The OpenAI API did not answer within 0.25 seconds."));
    QCOMPARE(failure_of([&] { impatient.complete(simple_request()); }), std::string("no answer"));
}

void ChatClientTest::refuses_unsafe_addresses_and_keys_without_sending_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain HTTP to another machine")
        << TEST_API_KEY << "http://example.com/v1"
        << "Refusing to send the API key over plain HTTP to example.com; use an https:// address."
        << "no answer";
    QTest::newRow("other scheme")
        << TEST_API_KEY << "ftp://example.com/v1"
        << "Unsupported OpenAI API address (use https://): ftp://example.com/v1"
        << "no answer";
    QTest::newRow("not an address") << TEST_API_KEY << "no address"
                                    << "Invalid OpenAI API address: no address"
                                    << "no answer";
    QTest::newRow("key with a line break")
        << "sk-abc\r\nX-Injected: 1"
        << "https://api.openai.com/v1"
        << "The OpenAI API key contains characters that cannot be sent (spaces, line breaks or "
           "non-ASCII characters)."
        << "missing key";
    QTest::newRow("empty key") << ""
                               << "https://api.openai.com/v1"
                               << "The OpenAI API key is empty."
                               << "missing key";
}

void ChatClientTest::refuses_unsafe_addresses_and_keys_without_sending() {
    QFETCH(QString, key);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QFETCH(QString, kind);
    const ChatClient client(key.toStdString(), base.toStdString());
    QCOMPARE(QString::fromStdString(error_of([&] { client.complete(simple_request()); })),
             expected);
    QCOMPARE(QString::fromStdString(failure_of([&] { client.complete(simple_request()); })), kind);
}

void ChatClientTest::refuses_an_untrusted_certificate() {
    QTemporaryDir dir;
    const TlsIdentity identity{write_file(dir, "cert.pem", UNTRUSTED_CERTIFICATE),
                               write_file(dir, "key.pem", UNTRUSTED_KEY)};
    FakeOpenAIServer server(identity);
    server.reply_with_content("must not be read");
    QVERIFY(server.base_url().starts_with("https://127.0.0.1:"));

    const std::string error =
        error_of([&] { ChatClient(TEST_API_KEY, server.base_url()).complete(simple_request()); });
    const std::string expected_start = "Could not reach the OpenAI API at " + server.base_url() +
                                       "/chat/completions: SSL handshake failed";
    QVERIFY2(error.starts_with(expected_start), error.c_str());
    QCOMPARE(server.request_count(), std::size_t{0});
}

void ChatClientTest::works_on_worker_threads_without_event_loop() {
    FakeOpenAIServer server;
    server.set_reply({200, FakeOpenAIServer::completion_body("threaded"), "application/json",
                      std::chrono::milliseconds(50)});
    const ChatClient client(TEST_API_KEY, server.base_url());

    constexpr std::size_t WORKERS = 4;
    std::vector<std::string> answers(WORKERS + 1);
    const auto call = [&](std::size_t slot) {
        try {
            answers[slot] = client.complete(simple_request());
        } catch (const std::exception& error) {
            answers[slot] = error.what();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < WORKERS; ++i) threads.emplace_back(call, i);
    std::unique_ptr<QThread> qt_thread(QThread::create(call, WORKERS));
    qt_thread->start();
    for (std::thread& thread : threads) thread.join();
    QVERIFY(qt_thread->wait(QDeadlineTimer(60'000)));

    for (const std::string& answer : answers) QCOMPARE(answer, std::string("threaded"));
    QCOMPARE(server.request_count(), WORKERS + 1);
}

KESTROVA_TEST(ChatClientTest);
#include "test_chat_client.moc"
