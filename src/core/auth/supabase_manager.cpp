/*
 * Builds the sign-in manager. It takes the service address and key from the configuration, then
 * the environment, then the locally started service, and picks the sign-in page to match.
 * check_session and refresh_with form a chain: the stored access token is checked first, and a
 * rejection falls through to a refresh whose new tokens are saved. Session values are read and
 * written only through session() and save_session; these hold mutex_ just for copying.
 * save_session then merges the three values into the auth section freshly loaded from the file.
 * Service calls block, using client_ or a copy with a shorter timeout.
 */
#include "core/auth/supabase_manager.h"

#include "core/auth/browser.h"
#include "core/auth/local_account_service.h"
#include "core/console.h"

namespace kestrova {

namespace {

// Trimmed, so a whitespace-only variable counts as unset.
std::string environment(const char* name) {
    return qEnvironmentVariable(name).trimmed().toStdString();
}

std::string first_set(const std::string& configured, const char* variable) {
    return configured.empty() ? environment(variable) : configured;
}

}  // namespace

SupabaseManager::SupabaseManager(std::optional<AppConfig> config) {
    const AppConfig loaded = config ? std::move(*config) : load_config();
    session_ = loaded.auth;
    std::string url = first_set(loaded.supabase.url, "SUPABASE_URL");
    std::string key = first_set(loaded.supabase.anon_key, "SUPABASE_ANON_KEY");
    // Without a configured service, the one this program started, with its own page.
    const std::optional<OwnAccountService> own = url.empty() ? own_account_service() : std::nullopt;
    if (own) {
        url = own->url;
        key = own->anon_key;
    }
    if (url.empty() || key.empty()) {
        console::print(console::Category::Auth, "Warning: Supabase credentials not found.");
    } else {
        client_.emplace(url, key);
    }
    if (own) {
        login_url_ = own->url + "/signin?next=/callback";
        return;
    }
    // Precedence: KESTROVA_LOGIN_URL, then auth.login_url, then DEFAULT_LOGIN_URL.
    login_url_ = environment("KESTROVA_LOGIN_URL");
    if (login_url_.empty()) login_url_ = loaded.auth.login_url;
    if (login_url_.empty()) login_url_ = DEFAULT_LOGIN_URL;
}

SupabaseManager::~SupabaseManager() = default;

bool SupabaseManager::is_authenticated() { return check_session() == SessionCheck::Valid; }

SessionCheck SupabaseManager::check_session(std::chrono::milliseconds timeout) {
    if (!client_) return SessionCheck::Invalid;
    const std::string access_token = session().access_token;
    if (access_token.empty()) return SessionCheck::Invalid;
    // A copy with the given timeout; client_ itself keeps its own.
    const AuthClient client = client_->with_timeout(timeout);
    try {
        return client.get_user(access_token) ? SessionCheck::Valid : SessionCheck::Invalid;
    } catch (const ServiceUnreachable& error) {
        console::print(console::Category::Auth, "Sign-in service unreachable: ", error.what());
        return SessionCheck::Unreachable;
    } catch (const std::exception&) {
        // Expired or rejected: the refresh token may still give a session.
        return refresh_with(client);
    }
}

bool SupabaseManager::refresh_session() {
    // Without a client the result is false at once; Unreachable also counts as false.
    return client_ && refresh_with(*client_) == SessionCheck::Valid;
}

SessionCheck SupabaseManager::refresh_with(const AuthClient& client) {
    const std::string refresh_token = session().refresh_token;
    if (refresh_token.empty()) return SessionCheck::Invalid;
    try {
        const std::optional<AuthSession> fresh = client.refresh_session(refresh_token);
        // The service gave no session: the stored tokens stay as they were.
        if (!fresh) return SessionCheck::Invalid;
        // Copies the whole stored session, so fields other than the two tokens are saved
        // unchanged.
        AuthConfig updated = session();
        updated.access_token = fresh->access_token;
        updated.refresh_token = fresh->refresh_token;
        save_session(updated);
        return SessionCheck::Valid;
    } catch (const ServiceUnreachable& error) {
        console::print(console::Category::Auth, "Failed to refresh session: ", error.what());
        return SessionCheck::Unreachable;
    } catch (const std::exception& error) {
        console::print(console::Category::Auth, "Failed to refresh session: ", error.what());
        return SessionCheck::Invalid;
    }
}

bool SupabaseManager::service_reachable() const {
    if (!client_) return false;
    try {
        // Any exception, of whatever kind, counts as unreachable.
        client_->probe();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SupabaseManager::clear_session() {
    // Only the three session values are emptied; save_session writes them to memory and to the
    // file.
    AuthConfig cleared = session();
    cleared.access_token.clear();
    cleared.refresh_token.clear();
    cleared.user_id.clear();
    save_session(cleared);
}

void SupabaseManager::end_session_at_service(const AuthConfig& ended) const {
    if (!client_ || (ended.access_token.empty() && ended.refresh_token.empty())) return;
    // A copy, so that this const method does not share client_ while it runs; it uses client_'s
    // timeout.
    const AuthClient client = *client_;
    try {
        client.sign_out(ended.access_token);
    } catch (const std::exception&) {
        // An expired access token cannot sign out; a fresh one from the refresh
        // token can, and ends the session the same way.
        try {
            if (const auto fresh = client.refresh_session(ended.refresh_token)) {
                client.sign_out(fresh->access_token);
            }
        } catch (const std::exception&) {
            // The service is away: the session ends when its tokens expire.
        }
    }
}

std::string SupabaseManager::login_address(const CallbackServer& server) const {
    const std::string::size_type hash = login_url_.find('#');
    const std::string address = login_url_.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : login_url_.substr(hash);
    const char separator = address.find('?') == std::string::npos ? '?' : '&';
    return address + separator + "state=" + server.state() + fragment;
}

std::shared_ptr<CallbackServer> SupabaseManager::start_login_flow(int port) {
    // Throws before the browser is opened when the port is taken.
    std::shared_ptr<CallbackServer> server = CallbackServer::start(port);
    open_in_browser(login_address(*server));
    return server;
}

std::optional<AuthUser> SupabaseManager::get_user(const std::string& access_token) const {
    if (!client_) return std::nullopt;
    // Exceptions from the client reach the caller unchanged.
    return client_->get_user(access_token);
}

void SupabaseManager::store_session(const std::string& access_token,
                                    const std::string& refresh_token, const std::string& user_id) {
    AuthConfig updated = session();
    updated.access_token = access_token;
    updated.refresh_token = refresh_token;
    updated.user_id = user_id;
    save_session(updated);
}

AuthConfig SupabaseManager::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

void SupabaseManager::save_session(const AuthConfig& session) {
    {
        // Memory is updated first, so a later failure to write the file still leaves the new
        // session in memory.
        std::lock_guard lock(mutex_);
        session_.access_token = session.access_token;
        session_.refresh_token = session.refresh_token;
        session_.user_id = session.user_id;
    }
    // The file's other auth values (login page, name) may have changed meanwhile.
    AuthConfig stored = load_config().auth;
    stored.access_token = session.access_token;
    stored.refresh_token = session.refresh_token;
    stored.user_id = session.user_id;
    save_auth_config(stored);
}

SupabaseManager& get_supabase_manager() {
    // A function-local static is built once, on the first call, even with several threads. Its
    // configuration and any own service are those in place at that moment.
    static SupabaseManager manager;
    return manager;
}

}  // namespace kestrova
