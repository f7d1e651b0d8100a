// A stand-in for the chat-completions service on 127.0.0.1 (a free port): it
// records every request and answers each with the reply the test set, the way
// the real service answers (completion objects, error objects, status codes).
#pragma once

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace kestrova::test {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of a header (name in any case); empty when absent.
    std::string header(std::string_view name) const;
    // The body as JSON (key order and 1 vs 1.0 kept); throws when it is not JSON.
    nlohmann::ordered_json json() const;
};

struct FakeReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::chrono::milliseconds delay{0};  // wait before answering
};

// A certificate and its private key (PEM files) for serving HTTPS.
struct TlsIdentity {
    std::string certificate_file;
    std::string private_key_file;
};

class FakeOpenAIServer {
public:
    // Listening when constructed, over HTTPS when given an identity. Until a reply
    // is set, requests get a 500.
    explicit FakeOpenAIServer(const std::optional<TlsIdentity>& tls = std::nullopt);
    ~FakeOpenAIServer();
    FakeOpenAIServer(const FakeOpenAIServer&) = delete;
    FakeOpenAIServer& operator=(const FakeOpenAIServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:{port}/v1" (https with TLS), the value for OPENAI_BASE_URL.
    std::string base_url() const;

    // The answer to every following request.
    void set_reply(FakeReply reply);
    // A completed chat whose first choice's message says `content`.
    void reply_with_content(const std::string& content);
    // The service's error object {"error": {"message": ...}} with `status`.
    void reply_with_error(int status, const std::string& message);

    std::vector<RecordedRequest> requests() const;
    std::size_t request_count() const;
    // The last request; nothing when none came.
    std::optional<RecordedRequest> last_request() const;

    static std::string completion_body(const std::string& content);
    static std::string error_body(const std::string& message,
                                  const std::string& type = "invalid_request_error");

private:
    FakeReply answer(const RecordedRequest& request);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
    mutable std::mutex mutex_;
    std::condition_variable stopping_changed_;
    bool stopping_ = false;
    FakeReply reply_;
    std::vector<RecordedRequest> requests_;
};

// Sets (or, with nothing, removes) an environment variable such as OPENAI_API_KEY
// while it lives, and restores the previous state after.
class ScopedEnvVar {
public:
    ScopedEnvVar(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvVar();
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    std::string name_;
    std::optional<QByteArray> previous_;
};

// Points every chat client at `server` through OPENAI_BASE_URL while it lives.
class ScopedOpenAIBaseUrl : public ScopedEnvVar {
public:
    explicit ScopedOpenAIBaseUrl(const FakeOpenAIServer& server)
        : ScopedEnvVar("OPENAI_BASE_URL", server.base_url()) {}
};

}  // namespace kestrova::test
