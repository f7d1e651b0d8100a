// The small HTTP server on 127.0.0.1 that receives the session from the browser
// after the sign-in: it answers with the bridge page until a request carries an
// access token and this sign-in's state, keeps that session and closes. Serves on
// its own thread.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

inline constexpr int CALLBACK_PORT = 54321;

// The session as the browser delivered it (not yet confirmed by the service).
struct CallbackRecord {
    std::string access_token;
    std::string refresh_token;
    std::string user_id;
};

class CallbackServer {
public:
    // Binds 127.0.0.1:`port` and starts serving, with a fresh random state. Throws
    // std::system_error with the operating system's reason when the port cannot be
    // bound (taken).
    static std::shared_ptr<CallbackServer> start(int port = CALLBACK_PORT);

    // The random text (256 bits, URL-safe) the sign-in page must hand back as
    // `state` with the session: a session without it was not asked for by this
    // sign-in (another page or program planting its own) and is refused.
    const std::string& state() const;

    ~CallbackServer();
    CallbackServer(const CallbackServer&) = delete;
    CallbackServer& operator=(const CallbackServer&) = delete;

    // The delivered session, once a request has carried one.
    std::optional<CallbackRecord> callback() const;

    // Asks the serving loop to end; it sees the flag within half a second.
    void set_stop() { stop_.store(true); }
    bool stop_requested() const { return stop_.load(); }

    // False once the loop has ended and the socket is closed.
    bool is_running() const;
    int port() const { return port_; }

private:
    struct State;
    CallbackServer(std::unique_ptr<State> state, int port);

    std::unique_ptr<State> state_;
    std::atomic<bool> stop_{false};
    int port_ = 0;
};

// The query's keys in order of first appearance and the first non-empty value of
// each; keys with only empty values are left out (as the browser's session
// hand-over never sends them). Malformed escapes are kept as written.
std::vector<std::pair<std::string, std::string>> parse_callback_query(const std::string& query);

}  // namespace kestrova
