#include "core/auth/callback_server.h"

#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "core/auth/callback_pages.h"
#include "core/console.h"

namespace kestrova {

namespace {

constexpr auto STOP_POLL = std::chrono::milliseconds(500);
// A fragment of three tokens is a few kilobytes; nothing the bridge sends is larger.
constexpr std::size_t MAX_CALLBACK_BODY = 16 * 1024;
constexpr const char* OWN_ORIGIN_PREFIX = "http://127.0.0.1:";

// 43 URL-safe characters (258 bits) from the system's source of randomness. This file
// is also built for Windows without Qt, where std::random_device draws on rand_s.
std::string random_state() {
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device source;
    std::string state;
    for (int i = 0; i < 43; ++i) state += ALPHABET[source() % 64];
    return state;
}

// Compared in full whatever the first difference, so the time taken tells nothing.
bool same_text(const std::string& given, const std::string& expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decode_component(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A token goes into request headers later: only visible ASCII is a token.
bool is_token_text(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

// Key names as a list, control characters escaped so a key cannot forge a line.
std::string key_list(const std::vector<std::pair<std::string, std::string>>& params) {
    std::string text = "[";
    for (const auto& [key, value] : params) {
        if (text.size() > 1) text += ", ";
        text += '\'';
        for (const char c : key) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                static constexpr char HEX[] = "0123456789abcdef";
                text += "\\x";
                text += HEX[byte >> 4];
                text += HEX[byte & 0xF];
            } else {
                text += c;
            }
        }
        text += '\'';
    }
    return text + "]";
}

// The library's default (SO_REUSEPORT) would let a second program bind the same
// port and take half the callbacks; the port must be ours alone or fail.
void exclusive_socket(socket_t sock) {
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&yes), sizeof(yes));
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
}

std::string first_value(const std::vector<std::pair<std::string, std::string>>& params,
                        const std::string& key) {
    for (const auto& [name, value] : params) {
        if (name == key) return value;
    }
    return {};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parse_callback_query(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> params;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view piece = std::string_view(query).substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::size_t equals = piece.find('=');
        const std::string key = decode_component(piece.substr(0, equals));
        const std::string value = equals == std::string_view::npos
                                      ? std::string()
                                      : decode_component(piece.substr(equals + 1));
        if (value.empty()) continue;
        bool known = false;
        for (const auto& [name, existing] : params) known = known || name == key;
        if (!known) params.emplace_back(key, value);
    }
    return params;
}

struct CallbackServer::State {
    httplib::Server server;
    std::thread listener;
    std::thread watcher;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> has_record{false};
    CallbackRecord record;  // written once, before has_record is set
    std::atomic<bool> running{true};
    std::string expected_state;  // set before serving, never changed

    // The answer to a hand-over's parameters (a GET's query or the bridge's POST).
    void answer(const std::vector<std::pair<std::string, std::string>>& params,
                httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_header("Referrer-Policy", "no-referrer");
        const std::string access_token = first_value(params, "access_token");
        if (access_token.empty() || !is_token_text(access_token) || has_record.load()) {
            response.set_content(callback_bridge_page(), "text/html");
            return;
        }
        if (!same_text(first_value(params, "state"), expected_state)) {
            console::print(console::Category::Auth,
                           "[AuthServer] Refused a session without this sign-in's state.");
            response.status = 403;
            response.set_content(callback_refused_page(), "text/html");
            return;
        }
        record = {access_token, first_value(params, "refresh_token"),
                  first_value(params, "user_id")};
        has_record.store(true);
        wake.notify_all();
        response.set_content(callback_success_page(), "text/html");
    }
};

std::shared_ptr<CallbackServer> CallbackServer::start(int port) {
    auto state = std::make_unique<State>();
    State& s = *state;
    s.expected_state = random_state();
    // One request at a time, each on its own connection, so a browser holding a
    // connection open cannot keep the next request waiting.
    s.server.new_task_queue = [] { return new httplib::ThreadPool(1); };
    s.server.set_keep_alive_max_count(1);
    s.server.set_socket_options(exclusive_socket);
    s.server.set_read_timeout(std::chrono::seconds(5));
    s.server.set_payload_max_length(MAX_CALLBACK_BODY);

    s.server.Get(".*", [&s](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET") {
            response.status = 501;
            return;
        }
        const std::string::size_type mark = request.target.find('?');
        const std::string path = request.target.substr(0, mark);
        const std::string query = mark == std::string::npos ? "" : request.target.substr(mark + 1);
        const auto params = parse_callback_query(query);
        console::print(console::Category::Auth, "[AuthServer] Received request: ", path);
        console::print(console::Category::Auth,
                       "[AuthServer] Query components: ", key_list(params));
        if (path == "/favicon.ico") {
            response.status = 404;
            return;
        }
        s.answer(params, response);
    });
    const auto not_implemented = [](const httplib::Request&, httplib::Response& response) {
        response.status = 501;
    };
    // The bridge page hands the fragment over in a body, so the tokens never stand
    // in an address (the browser's history, a proxy's log).
    s.server.Post(".*", [&s, port](const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.target.substr(0, request.target.find('?'));
        if (path != "/callback") {
            response.status = 501;
            return;
        }
        // Only the bridge page, served from here, may post; not a form on another site.
        const std::string origin = request.get_header_value("Origin");
        if (!origin.empty() && origin != OWN_ORIGIN_PREFIX + std::to_string(port)) {
            response.status = 403;
            return;
        }
        const auto params = parse_callback_query(request.body);
        console::print(console::Category::Auth, "[AuthServer] Received hand-over: ", path);
        console::print(console::Category::Auth, "[AuthServer] Body components: ", key_list(params));
        s.answer(params, response);
    });
    s.server.Put(".*", not_implemented);
    s.server.Patch(".*", not_implemented);
    s.server.Delete(".*", not_implemented);
    s.server.Options(".*", not_implemented);

    errno = 0;
    if (!s.server.bind_to_port("127.0.0.1", port)) {
        const int reason = errno != 0 ? errno : EADDRINUSE;
        throw std::system_error(reason, std::generic_category(),
                                "Cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    s.listener = std::thread([&s] {
        s.server.listen_after_bind();
        s.running.store(false);
    });
    std::shared_ptr<CallbackServer> handle(new CallbackServer(std::move(state), port));
    // The loop ends on a session or on the owner's stop flag, looked at every half
    // second; then the socket closes.
    CallbackServer* self = handle.get();
    self->state_->watcher = std::thread([self] {
        State& st = *self->state_;
        std::unique_lock lock(st.mutex);
        while (!self->stop_.load() && !st.has_record.load()) st.wake.wait_for(lock, STOP_POLL);
        lock.unlock();
        // stop() does nothing before the listener has begun to listen.
        while (st.running.load() && !st.server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        st.server.stop();
        st.listener.join();
    });
    return handle;
}

CallbackServer::CallbackServer(std::unique_ptr<State> state, int port)
    : state_(std::move(state)), port_(port) {}

CallbackServer::~CallbackServer() {
    stop_.store(true);
    state_->wake.notify_all();
    if (state_->watcher.joinable()) state_->watcher.join();
}

std::optional<CallbackRecord> CallbackServer::callback() const {
    if (!state_->has_record.load()) return std::nullopt;
    return state_->record;
}

bool CallbackServer::is_running() const { return state_->running.load(); }

const std::string& CallbackServer::state() const { return state_->expected_state; }

}  // namespace kestrova
