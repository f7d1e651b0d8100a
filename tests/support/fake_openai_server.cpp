/*
 * Runs an HTTP or HTTPS server on a loopback port in a background thread and sends every GET and
 * POST, on any path, through one handler. The handler copies the request into a RecordedRequest
 * and asks answer() for the reply. answer(), set_reply and the request accessors all take one
 * mutex, so a test can change the reply and inspect requests while the server thread runs. The
 * destructor raises a stopping flag that wakes any delayed answer, then stops and joins the
 * listener. ScopedEnvVar keeps an environment variable's earlier value and puts it back, or
 * removes the variable, when destroyed.
 */
#include "support/fake_openai_server.h"

#include <httplib.h>

#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kestrova::test {

namespace {

// Compares names without regard to case. Passing both ranges makes a length mismatch return false,
// so "Host" matches "host" but not "Hosts". The cast to unsigned char keeps tolower defined for
// bytes above 127.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Headers are searched in the order they were copied, so when a name appears twice only its first
// value is returned.
std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (same_name(key, name)) return value;
    }
    return {};
}

// The body is parsed again on every call.
nlohmann::ordered_json RecordedRequest::json() const { return nlohmann::ordered_json::parse(body); }

FakeOpenAIServer::FakeOpenAIServer(const std::optional<TlsIdentity>& tls)
    : server_(tls ? std::make_unique<httplib::SSLServer>(tls->certificate_file.c_str(),
                                                         tls->private_key_file.c_str())
                  : std::make_unique<httplib::Server>()),
      tls_(tls.has_value()) {
    if (!server_->is_valid()) throw std::runtime_error("The fake chat service could not start");
    // Gives an unconfigured test a 500 with a well-formed error object instead of an empty body.
    reply_ = {500, error_body("The fake server has no reply set.", "server_error")};
    // Runs on the server's worker threads. Only the copy of the request reaches answer(), so
    // nothing from httplib is kept after the response is written.
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded{request.method, request.path, {}, request.body};
        for (const auto& [name, value] : request.headers)
            recorded.headers.emplace_back(name, value);
        const FakeReply reply = answer(recorded);
        response.status = reply.status;
        response.set_content(reply.body, reply.content_type.c_str());
    };
    server_->Post(".*", handler);
    server_->Get(".*", handler);
    // The system picks a free port. A zero or negative result means binding failed.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("The fake chat service could not bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it before anyone can call it.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stopping_ is set under the lock before notifying, so an answer() that is about to wait still
// sees it. A handler that is sleeping out a delay is woken before stop() and join(), which lets
// shutdown finish at once.
FakeOpenAIServer::~FakeOpenAIServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopping_changed_.notify_all();
    server_->stop();
    thread_.join();
}

std::string FakeOpenAIServer::base_url() const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + "/v1";
}

// The reply is copied before waiting, so a set_reply during a delay does not change this answer.
// wait_for releases the mutex while it waits, so other requests and set_reply can proceed. For
// example, with a 5000 ms delay the destructor ends the wait early.
FakeReply FakeOpenAIServer::answer(const RecordedRequest& request) {
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    const FakeReply reply = reply_;
    // A delayed answer ends early when the server shuts down.
    stopping_changed_.wait_for(lock, reply.delay, [this] { return stopping_; });
    return reply;
}

void FakeOpenAIServer::set_reply(FakeReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void FakeOpenAIServer::reply_with_content(const std::string& content) {
    set_reply({200, completion_body(content)});
}

void FakeOpenAIServer::reply_with_error(int status, const std::string& message) {
    set_reply({status, error_body(message)});
}

// Returns a copy, so a test can read it while the server keeps recording.
std::vector<RecordedRequest> FakeOpenAIServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeOpenAIServer::request_count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::optional<RecordedRequest> FakeOpenAIServer::last_request() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    return requests_.back();
}

// Only the message content varies. The id, model, timestamp and token counts are fixed.
std::string FakeOpenAIServer::completion_body(const std::string& content) {
    const nlohmann::ordered_json body = {
        {"id", "chatcmpl-fake"},
        {"object", "chat.completion"},
        {"created", 1700000000},
        {"model", "fake-model"},
        {"choices",
         {{{"index", 0},
           {"message", {{"role", "assistant"}, {"content", content}}},
           {"finish_reason", "stop"}}}},
        {"usage", {{"prompt_tokens", 10}, {"completion_tokens", 10}, {"total_tokens", 20}}},
    };
    return body.dump();
}

std::string FakeOpenAIServer::error_body(const std::string& message, const std::string& type) {
    const nlohmann::ordered_json body = {
        {"error", {{"message", message}, {"type", type}, {"param", nullptr}, {"code", nullptr}}}};
    return body.dump();
}

ScopedEnvVar::ScopedEnvVar(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    // previous_ is filled only when the variable exists, so a variable that was unset is removed
    // again rather than left set to an empty value.
    if (qEnvironmentVariableIsSet(name_.c_str())) previous_ = qgetenv(name_.c_str());
    if (value) {
        qputenv(name_.c_str(), QByteArray::fromStdString(*value));
    } else {
        qunsetenv(name_.c_str());
    }
}

ScopedEnvVar::~ScopedEnvVar() {
    if (previous_) {
        qputenv(name_.c_str(), *previous_);
    } else {
        qunsetenv(name_.c_str());
    }
}

}  // namespace kestrova::test
