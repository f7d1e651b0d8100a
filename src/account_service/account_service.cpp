#include "account_service/account_service.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "account_service/account_store.h"
#include "account_service/signin_page.h"
#include "account_service/token_codec.h"

namespace kestrova::account {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Input bounds: the server refuses bodies over MAX_BODY_BYTES before any handler runs, sign-up
// refuses longer passwords, and sign-in counts them as wrong without hashing them.
constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
constexpr std::size_t MAX_PASSWORD_BYTES = 1024;
constexpr std::size_t MAX_EMAIL_BYTES = 254;

// Whole seconds since the Unix epoch, the one unit used for token iat/exp, created_at columns and
// lock deadlines.
std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The key that signs access tokens; made once, readable by its owner only.
SigningKey load_signing_key(const fs::path& path) {
    SigningKey key{};
    std::error_code ec;
    // An existing key must supply exactly key.size() bytes; a shorter file throws rather than
    // leaving part of the key unread.
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(key.data()), static_cast<std::streamsize>(key.size()));
        if (in.gcount() != static_cast<std::streamsize>(key.size())) {
            throw std::runtime_error("the signing key " + path.string() + " is damaged");
        }
        return key;
    }
    // With no key on disk yet, a random one is written to a side file and renamed into place, so
    // signing.key only ever appears complete.
    randombytes_buf(key.data(), key.size());
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
        // The file's permissions are narrowed to owner read/write while it is still empty, before
        // the key bytes are written.
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, ec);
        if (ec) throw std::runtime_error("cannot make " + temporary.string() + " private");
        out.write(reinterpret_cast<const char*>(key.data()),
                  static_cast<std::streamsize>(key.size()));
        // Flushing inside the block turns a failed write into an exception; the stream closes at
        // the brace, before the rename.
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path, ec);
    if (ec) throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
    return key;
}

// The folder of the password hashes and the signing key: its owner's only.
const fs::path& private_folder(const fs::path& folder) {
    std::error_code ec;
    // The error from create_directories is not checked by itself: permissions() reuses ec, so a
    // folder that could not be made is reported as one that could not be made private.
    fs::create_directories(folder, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        throw std::runtime_error("cannot make " + folder.string() + " private: " + ec.message());
    // Returning the argument lets the Impl initialiser make the folder private before the store
    // opens accounts.db in it.
    return folder;
}

std::string normalised_email(std::string text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), [&](char c) {
                   return blank(static_cast<unsigned char>(c));
               }));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only a loose shape check: exactly one '@' with a byte on each side, at most MAX_EMAIL_BYTES, and
// no space, control byte, DEL, < > or ". So "a@b" passes, while "@b", "a@" and "a@b@c" fail.
bool valid_email(const std::string& email) {
    const auto at = email.find('@');
    if (email.size() > MAX_EMAIL_BYTES || at == std::string::npos || at == 0 ||
        at + 1 >= email.size() || email.find('@', at + 1) != std::string::npos) {
        return false;
    }
    return std::none_of(email.begin(), email.end(), [](unsigned char c) {
        return c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"';
    });
}

// The user object from /auth/v1/user and from every session reply; aud and role match the access
// token's claims.
json user_json(const User& user) {
    return {{"id", user.id},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", user.email},
            {"created_at", user.created_at}};
}

// Every JSON reply is marked no-store, so tokens and user data are not kept in caches.
void send_json(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body.dump(), "application/json");
}

// The numeric status is repeated as code, and error_code is a fixed word a client can branch on.
void send_error(httplib::Response& response, int status, const std::string& code,
                const std::string& message) {
    send_json(response, status, {{"code", status}, {"error_code", code}, {"msg", message}});
}

// The application's sign-in state as given (empty when absent), or nothing when
// it is not the URL-safe text the application makes: it goes into a page and an
// address unescaped.
std::optional<std::string> state_of(const httplib::Request& request) {
    // An absent state reads as empty and passes; "ab-9_Z" passes, while "a.b" or anything over 128
    // bytes gives nothing.
    constexpr std::size_t MAX_STATE_BYTES = 128;
    std::string state = request.get_param_value("state");
    if (state.size() > MAX_STATE_BYTES) return std::nullopt;
    for (const char c : state) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return std::nullopt;
    }
    return state;
}

// Pages are not cached and cannot be framed, and they load no scripts or outside resources;
// form-action allows posting back here and the loopback callback origin.
void send_page(httplib::Response& response, int status, const std::string& html) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    // Not "no-referrer": the browser would then send the form with "Origin: null",
    // which the form's origin check must refuse.
    response.set_header("Referrer-Policy", "same-origin");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Content-Security-Policy",
                        std::string("default-src 'none'; style-src 'unsafe-inline'; "
                                    "form-action 'self' http://127.0.0.1:54321; "
                                    "frame-ancestors 'none'; base-uri 'none'"));
    response.set_content(html, "text/html; charset=utf-8");
}

// The scheme is matched case-insensitively with one space after it: "bearer abc" and "BEARER abc"
// give "abc", while "Token abc" or a header shorter than 7 bytes gives empty.
std::string bearer_token(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    if (header.size() < 7) return {};
    std::string scheme = header.substr(0, 7);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "bearer " ? header.substr(7) : std::string();
}

// A missing key and a non-string value both read as empty, so {"email": 5} is handled like an
// absent email.
std::string text_field(const json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

struct AccountService::Impl {
    ServiceOptions options;
    SigningKey key{};
    AccountStore store;
    // Guards every call on store, one database connection that the server's request threads share.
    std::mutex store_mutex;
    // Argon2id takes 64 MiB per hash: one at a time keeps memory bounded.
    std::mutex hash_mutex;
    // A hash of a random throwaway password, checked against when the email is unknown.
    std::string decoy_hash;
    httplib::Server server;
    int port = 0;
    // Set when run() returns, so stop() ends its wait even if listening never began.
    std::atomic<bool> finished{false};

    // store is built before the body runs, so data_dir is already owner-only when load_signing_key
    // writes into it.
    explicit Impl(const ServiceOptions& given)
        : options(given), store(private_folder(given.data_dir) / "accounts.db") {
        key = load_signing_key(options.data_dir / "signing.key");
        decoy_hash = hash_password(random_token());
    }

    // The result string carries its own salt and cost settings, so verify_password needs nothing
    // else; a non-zero return is reported as out of memory.
    std::string hash_password(const std::string& password) {
        std::lock_guard lock(hash_mutex);
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(out, password.data(), password.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
            throw std::runtime_error("out of memory while hashing a password");
        }
        return out;
    }

    bool verify_password(const std::string& hash, const std::string& password) {
        std::lock_guard lock(hash_mutex);
        return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    }

    // A session for `user`: a fresh one, or the next in `session_id`'s chain.
    json issue_session(const User& user, const std::string& session_id,
                       const std::string& refresh_token) {
        const std::int64_t now = now_seconds();
        // With now = 1000 and access_token_seconds = 3600, the token carries iat 1000 and exp
        // 4600, and the reply gives expires_in 3600 and expires_at 4600.
        const std::int64_t expires_at = now + options.access_token_seconds;
        // session_id in the claims is what lets token_owner refuse the token once its session is
        // revoked, even before exp.
        const std::string access_token = sign_access_token(key, {{"sub", user.id},
                                                                 {"email", user.email},
                                                                 {"session_id", session_id},
                                                                 {"aud", "authenticated"},
                                                                 {"role", "authenticated"},
                                                                 {"iat", now},
                                                                 {"exp", expires_at}});
        return {{"access_token", access_token},
                {"token_type", "bearer"},
                {"expires_in", options.access_token_seconds},
                {"expires_at", expires_at},
                {"refresh_token", refresh_token},
                {"user", user_json(user)}};
    }

    // Only the hash of the new refresh token is stored; the plain token leaves the service only in
    // this reply.
    json new_session(const User& user) {
        const std::string refresh_token = random_token();
        std::string session_id;
        {
            std::lock_guard lock(store_mutex);
            session_id = store.create_session(user.id, sha256_hex(refresh_token), now_seconds());
        }
        return issue_session(user, session_id, refresh_token);
    }

    // The default is INVALID; user is filled only for OK and retry_after only for LOCKED.
    struct PasswordCheck {
        enum Kind { OK, INVALID, LOCKED } kind = INVALID;
        User user;
        std::int64_t retry_after = 0;
    };

    PasswordCheck check_password(const std::string& email, const std::string& password) {
        std::optional<User> user;
        {
            std::lock_guard lock(store_mutex);
            user = store.find_user_by_email(email);
        }
        if (!user) {
            // The same work as for a real account, so timing tells nothing.
            verify_password(decoy_hash, password);
            return {};
        }
        const std::int64_t now = now_seconds();
        // A locked account is refused without checking the password and without adding a failure:
        // locked_until 130 at now 100 gives retry_after 30.
        if (user->locked_until > now) {
            return {PasswordCheck::LOCKED, {}, user->locked_until - now};
        }
        // A correct password resets the failure count and any lock.
        if (password.size() <= MAX_PASSWORD_BYTES &&
            verify_password(user->password_hash, password)) {
            std::lock_guard lock(store_mutex);
            store.clear_failures(user->id);
            return {PasswordCheck::OK, *user, 0};
        }
        std::lock_guard lock(store_mutex);
        // The count is read again under the lock instead of taken from the earlier copy, so wrong
        // passwords checked at the same time each add one; value_or falls back to that copy if the
        // row has gone.
        const int failures = store.find_user(user->id).value_or(*user).failed_attempts + 1;
        // Below FREE_ATTEMPTS, lock_for is 0 and locked_until is written as 0.
        const std::int64_t lock_for = lock_seconds(failures);
        store.record_failure(user->id, failures, lock_for > 0 ? now + lock_for : 0);
        return {};
    }

    // Sign-up checks shared by the form and the API; empty when the input is fine.
    static std::string signup_problem(const std::string& email, const std::string& password) {
        // Only the first problem found is reported; both length limits count bytes, not
        // characters.
        if (!valid_email(email)) return "Enter a valid email address.";
        if (password.size() < MIN_PASSWORD_LENGTH) {
            return "Password should be at least " + std::to_string(MIN_PASSWORD_LENGTH) +
                   " characters.";
        }
        if (password.size() > MAX_PASSWORD_BYTES) return "Password is too long.";
        return {};
    }

    // The hash is made before store_mutex is taken; an email that is already registered gives
    // nothing, through the store's unique constraint.
    std::optional<User> create_user(const std::string& email, const std::string& password) {
        const std::string hash = hash_password(password);
        std::lock_guard lock(store_mutex);
        return store.create_user(email, hash, now_seconds());
    }

    // On a wrong or missing apikey header this writes the 401 reply itself, and the caller only
    // returns.
    bool api_key_ok(const httplib::Request& request, httplib::Response& response) {
        if (same_secret(request.get_header_value("apikey"), options.anon_key)) return true;
        send_json(response, 401, {{"message", "Invalid API key"}});
        return false;
    }

    // The user and session of a valid, unrevoked access token.
    std::optional<std::pair<User, std::string>> token_owner(const httplib::Request& request) {
        // After the signature and expiry check, the session must still be unrevoked and the sub
        // user must still exist; the session id is returned so sign-out can revoke it.
        const auto claims = verify_access_token(key, bearer_token(request), now_seconds());
        if (!claims) return std::nullopt;
        const std::string session_id = text_field(*claims, "session_id");
        std::lock_guard lock(store_mutex);
        if (!store.session_active(session_id)) return std::nullopt;
        auto user = store.find_user(text_field(*claims, "sub"));
        if (!user) return std::nullopt;
        return std::make_pair(std::move(*user), session_id);
    }

    void routes();
    void handle_form(const httplib::Request& request, httplib::Response& response);
    void handle_token(const httplib::Request& request, httplib::Response& response);
};

void AccountService::Impl::routes() {
    // next, when given, must be exactly "/callback"; the state is carried into the form so it
    // comes back on POST.
    server.Get("/signin", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string next = request.get_param_value("next");
        const std::optional<std::string> state = state_of(request);
        if ((!next.empty() && next != "/callback") || !state) {
            send_page(response, 400,
                      signin_page("This page signs in to the Kestrova application only."));
            return;
        }
        send_page(response, 200, signin_page({}, {}, *state));
    });
    server.Post("/signin", [this](const httplib::Request& request, httplib::Response& response) {
        handle_form(request, response);
    });
    server.Get("/auth/v1/user",
               [this](const httplib::Request& request, httplib::Response& response) {
                   if (!api_key_ok(request, response)) return;
                   const auto owner = token_owner(request);
                   if (!owner) {
                       send_error(response, 401, "bad_jwt",
                                  "invalid JWT: the token is invalid or has expired");
                       return;
                   }
                   send_json(response, 200, user_json(owner->first));
               });
    server.Post("/auth/v1/token",
                [this](const httplib::Request& request, httplib::Response& response) {
                    if (!api_key_ok(request, response)) return;
                    handle_token(request, response);
                });
    server.Post(
        "/auth/v1/signup", [this](const httplib::Request& request, httplib::Response& response) {
            if (!api_key_ok(request, response)) return;
            // With exceptions turned off, malformed JSON parses to a discarded value, which is not
            // an object, so it ends as validation_failed with the email message.
            const json body = json::parse(request.body, nullptr, false);
            const std::string email =
                normalised_email(body.is_object() ? text_field(body, "email") : "");
            const std::string password = body.is_object() ? text_field(body, "password") : "";
            if (const std::string problem = signup_problem(email, password); !problem.empty()) {
                send_error(response, 422, "validation_failed", problem);
                return;
            }
            const auto user = create_user(email, password);
            if (!user) {
                send_error(response, 422, "user_already_exists", "User already registered");
                return;
            }
            send_json(response, 200, new_session(*user));
        });
    server.Post("/auth/v1/logout",
                [this](const httplib::Request& request, httplib::Response& response) {
                    if (!api_key_ok(request, response)) return;
                    const auto owner = token_owner(request);
                    if (!owner) {
                        send_error(response, 401, "bad_jwt",
                                   "invalid JWT: the token is invalid or has expired");
                        return;
                    }
                    // Revokes only the token's session: its access tokens then fail token_owner
                    // and its refresh tokens no longer rotate. The 204 reply has no body.
                    std::lock_guard lock(store_mutex);
                    store.revoke_session(owner->second);
                    response.status = 204;
                });
    // For /auth/ paths left without a body, writes the JSON error shape using the status already
    // set, so an unknown /auth/v1/x gives 404 with not_found; pages are left as they are.
    server.set_error_handler(
        httplib::Server::Handler([](const httplib::Request& request, httplib::Response& response) {
            if (response.body.empty() && request.path.rfind("/auth/", 0) == 0) {
                send_error(response, response.status, "not_found", "Not found");
            }
        }));
    // An exception from any handler becomes the same 500 body, and its text is not sent.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            send_error(response, 500, "unexpected_failure", "The account service failed.");
        });
}

void AccountService::Impl::handle_token(const httplib::Request& request,
                                        httplib::Response& response) {
    // grant_type comes from the request parameters and the credentials from the JSON body, which
    // must be an object for every grant.
    const std::string grant = request.get_param_value("grant_type");
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        send_error(response, 400, "bad_json", "The request body is not a JSON object.");
        return;
    }
    if (grant == "refresh_token") {
        const std::string token = text_field(body, "refresh_token");
        const std::string next = random_token();
        RefreshResult result;
        {
            std::lock_guard lock(store_mutex);
            // An empty token is not looked up; only a ROTATED outcome leads to a user, so every
            // outcome other than ALREADY_USED ends as not found.
            if (!token.empty()) {
                result =
                    store.rotate_refresh_token(sha256_hex(token), sha256_hex(next), now_seconds());
            }
        }
        // The store has already revoked the whole session, so every later token in that chain
        // fails as well.
        if (result.outcome == RefreshOutcome::ALREADY_USED) {
            send_error(response, 400, "refresh_token_already_used",
                       "Invalid Refresh Token: Already Used");
            return;
        }
        std::optional<User> user;
        if (result.outcome == RefreshOutcome::ROTATED) {
            std::lock_guard lock(store_mutex);
            user = store.find_user(result.user_id);
        }
        if (!user) {
            send_error(response, 400, "refresh_token_not_found",
                       "Invalid Refresh Token: Refresh Token Not Found");
            return;
        }
        // The session id stays the same and the successor token is handed out; the token that was
        // presented is now spent.
        send_json(response, 200, issue_session(*user, result.session_id, next));
    } else if (grant == "password") {
        const auto check = check_password(normalised_email(text_field(body, "email")),
                                          text_field(body, "password"));
        // Retry-After holds the seconds left on the lock, the same number as in the message.
        if (check.kind == PasswordCheck::LOCKED) {
            response.set_header("Retry-After", std::to_string(check.retry_after));
            send_error(response, 429, "over_request_rate_limit",
                       "Too many attempts. Try again in " + std::to_string(check.retry_after) +
                           " seconds.");
        } else if (check.kind == PasswordCheck::INVALID) {
            send_error(response, 400, "invalid_credentials", "Invalid login credentials");
        } else {
            send_json(response, 200, new_session(check.user));
        }
    } else {
        send_error(response, 400, "unsupported_grant_type", "Unsupported grant type.");
    }
}

void AccountService::Impl::handle_form(const httplib::Request& request,
                                       httplib::Response& response) {
    // Another site's form must not sign the browser in (or create accounts).
    const std::string origin = request.get_header_value("Origin");
    const std::string site = request.get_header_value("Sec-Fetch-Site");
    // port is the port actually bound, so the match also holds when options.port was 0.
    const std::string own_origin = "http://127.0.0.1:" + std::to_string(port);
    if ((!origin.empty() && origin != own_origin) ||
        (!site.empty() && site != "same-origin" && site != "none")) {
        send_page(response, 403, signin_page("This form can only be sent from this page."));
        return;
    }
    const std::optional<std::string> given_state = state_of(request);
    if (!given_state) {
        send_page(response, 400,
                  signin_page("This page signs in to the Kestrova application only."));
        return;
    }
    const std::string& state = *given_state;
    const std::string email = normalised_email(request.get_param_value("email"));
    const std::string password = request.get_param_value("password");
    // Only the exact value signup creates an account; any other action, or none, signs in.
    const std::string action = request.get_param_value("action");
    std::optional<User> user;
    if (action == "signup") {
        if (const std::string problem = signup_problem(email, password); !problem.empty()) {
            send_page(response, 422, signin_page(problem, email, state));
            return;
        }
        user = create_user(email, password);
        if (!user) {
            send_page(response, 422,
                      signin_page("An account with this email already exists. Sign in instead.",
                                  email, state));
            return;
        }
    } else {
        const auto check = check_password(email, password);
        if (check.kind == PasswordCheck::LOCKED) {
            response.set_header("Retry-After", std::to_string(check.retry_after));
            send_page(response, 429,
                      signin_page("Too many attempts. Try again in " +
                                      std::to_string(check.retry_after) + " seconds.",
                                  email, state));
            return;
        }
        if (check.kind == PasswordCheck::INVALID) {
            send_page(response, 401, signin_page("Invalid email or password.", email, state));
            return;
        }
        user = check.user;
    }
    const json session = new_session(*user);
    response.status = 303;
    response.set_header("Cache-Control", "no-store");
    // Tokens travel in the URL fragment, which the browser keeps out of the callback request;
    // no-referrer also keeps this page's address out of it.
    response.set_header("Referrer-Policy", "no-referrer");
    // The target is always CALLBACK_ADDRESS; state, limited to URL-safe characters by state_of, is
    // added only when it is not empty.
    response.set_header("Location",
                        std::string(CALLBACK_ADDRESS) +
                            "#access_token=" + session["access_token"].get<std::string>() +
                            "&refresh_token=" + session["refresh_token"].get<std::string>() +
                            "&user_id=" + user->id + (state.empty() ? "" : "&state=" + state));
}

AccountService::AccountService(const ServiceOptions& options) {
    init_crypto();
    // api_key_ok compares every API call's apikey header with this key.
    if (options.anon_key.empty()) throw std::runtime_error("no API key given");
    impl_ = std::make_unique<Impl>(options);
    // Not the library's SO_REUSEPORT: a second service must not share the port.
    impl_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    impl_->server.set_payload_max_length(MAX_BODY_BYTES);
    impl_->server.set_read_timeout(std::chrono::seconds(10));
    impl_->routes();
    // Port 0 takes any free port, and bind_to_any_port gives -1 on failure; a fixed port that
    // cannot be bound is set to -1. Any port at or below 0 then throws.
    if (options.port == 0) {
        impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    } else if (impl_->server.bind_to_port("127.0.0.1", options.port)) {
        impl_->port = options.port;
    } else {
        impl_->port = -1;
    }
    if (impl_->port <= 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port));
    }
}

AccountService::~AccountService() = default;

int AccountService::port() const { return impl_->port; }

std::string AccountService::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port());
}

// Blocks while serving; finished is set however listening ends, even when it fails at once.
void AccountService::run() {
    impl_->server.listen_after_bind();
    impl_->finished.store(true);
}

void AccountService::stop() {
    // stop() does nothing until the server has begun to listen.
    while (!impl_->server.is_running() && !impl_->finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    impl_->server.stop();
}

// The lock doubles from FIRST_LOCK_SECONDS for each failure past FREE_ATTEMPTS. Failures 1 and 2
// give 0, 3 gives 5, 4 gives 10 and 8 gives 160; 9 gives 320, capped to 300. Holding the shift at
// 16 keeps a huge count from overflowing.
std::int64_t AccountService::lock_seconds(int failed_attempts) {
    if (failed_attempts < FREE_ATTEMPTS) return 0;
    const int doublings = std::min(failed_attempts - FREE_ATTEMPTS, 16);
    return std::min(FIRST_LOCK_SECONDS << doublings, LONGEST_LOCK_SECONDS);
}

}  // namespace kestrova::account
