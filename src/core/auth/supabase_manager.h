// The connection to the account service and the stored session (access token,
// refresh token, user id): whether the session is valid, renewing it, clearing
// it, and starting the browser sign-in with its loopback callback server.
// The service calls block: call is_authenticated, refresh_session and get_user
// from a worker thread. The session values are guarded, so any thread may ask.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/auth/auth_client.h"
#include "core/auth/callback_server.h"
#include "core/config.h"

namespace kestrova {

// What the service says of the stored session.
enum class SessionCheck {
    Valid,
    // No session, or one the service rejects: the user has to sign in.
    Invalid,
    // The service did not answer; the stored session may well be valid.
    Unreachable,
};

class SupabaseManager {
public:
    // The configuration file as it stands now when none is given. Without a
    // project address or key (also looked up in SUPABASE_URL and
    // SUPABASE_ANON_KEY) there is no client, and nobody can be signed in.
    explicit SupabaseManager(std::optional<AppConfig> config = std::nullopt);
    ~SupabaseManager();
    SupabaseManager(const SupabaseManager&) = delete;
    SupabaseManager& operator=(const SupabaseManager&) = delete;

    bool has_client() const { return client_.has_value(); }
    // The sign-in page: KESTROVA_LOGIN_URL, else auth.login_url.
    const std::string& login_url() const { return login_url_; }

    // True when the service knows the stored access token's user, or a refresh
    // with the stored refresh token succeeds.
    bool is_authenticated();

    // Like is_authenticated, but tells a rejected session from a service that
    // does not answer; each request is bounded by `timeout`.
    SessionCheck check_session(std::chrono::milliseconds timeout = AuthClient::DEFAULT_TIMEOUT);

    // The service's address ("" without a client).
    std::string service_url() const { return client_ ? client_->url() : std::string(); }
    // False when nothing answers at the service's address (or there is no client).
    bool service_reachable() const;

    // Replaces both stored tokens by a fresh session; false (with a console line)
    // on any failure.
    bool refresh_session();

    // Forgets the session locally (saved at once). Throws kestrova::Error when the
    // file cannot be written. Ending it at the service is end_session_at_service's.
    void clear_session();

    // Ends `ended` (a session taken before clear_session) at the service: with its
    // access token, else with a fresh one from its refresh token. Blocks (run it
    // on a background job); a service that is away is no failure, since the
    // session ends anyway when its tokens expire.
    void end_session_at_service(const AuthConfig& ended) const;

    // The sign-in page's address for the sign-in `server` waits for: login_url()
    // with the server's state, which the page must hand back to the callback.
    std::string login_address(const CallbackServer& server) const;

    // Starts the callback server on 127.0.0.1:`port` and opens the sign-in page.
    // Throws std::system_error when the port cannot be bound; the browser is then
    // not opened (whoever holds the port would receive the session).
    std::shared_ptr<CallbackServer> start_login_flow(int port = CALLBACK_PORT);

    // The user the access token belongs to; absent without a client or when the
    // service answers without a user. Throws kestrova::Error when the service
    // rejects the token or cannot be reached.
    std::optional<AuthUser> get_user(const std::string& access_token) const;

    // Keeps the session and saves it as the auth values of the configuration
    // file, leaving every other value there as it is. A file that cannot be read
    // is left alone and the session lives on in memory (see save_auth_config).
    // Throws kestrova::Error when the file cannot be written.
    void store_session(const std::string& access_token, const std::string& refresh_token,
                       const std::string& user_id);

    // The stored session values.
    AuthConfig session() const;

private:
    void save_session(const AuthConfig& session);
    SessionCheck refresh_with(const AuthClient& client);

    mutable std::mutex mutex_;
    AuthConfig session_;
    std::optional<AuthClient> client_;
    std::string login_url_;
};

// The one manager of the process, made on first use from the configuration file
// at that moment.
SupabaseManager& get_supabase_manager();

}  // namespace kestrova
