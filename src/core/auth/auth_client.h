// Our client of the account service's auth HTTP API (the Supabase auth routes under
// /auth/v1): look up the user of an access token, refresh a session, sign out.
// Calls block; each builds its own network manager and waits in a local event
// loop, so they belong on a worker thread, never on the interface thread. A call
// gives up at once when its thread is asked to stop, so that closing the window
// never waits on the service.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/error.h"

namespace kestrova {

// What a request says when its thread was asked to stop (QThread::requestInterruption).
inline constexpr const char* SIGN_IN_CANCELLED_MESSAGE =
    "The request to the sign-in service was cancelled.";

// The service gave no answer at all: nothing listens, the connection failed or
// timed out, or it said it cannot serve now (502, 503, 504). Unlike a rejected
// token, this says nothing about whether the session is still valid.
class ServiceUnreachable : public Error {
public:
    using Error::Error;
};

struct AuthUser {
    std::string id;
    std::string email;
};

struct AuthSession {
    std::string access_token;
    std::string refresh_token;
    AuthUser user;
};

class AuthClient {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{15'000};
    // A service that has not taken the request by then is taken for unreachable.
    static constexpr std::chrono::milliseconds CONNECT_TIMEOUT{3'000};
    static constexpr std::chrono::milliseconds PROBE_TIMEOUT{5'000};

    // `url` is the project address ("https://xyz.supabase.co"); `anon_key` its
    // public client key. Tokens go only into headers and bodies, never into texts.
    // `timeout` bounds each whole request.
    AuthClient(std::string url, std::string anon_key,
               std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

    // The user the access token belongs to; absent when the service answers
    // without one. Throws kestrova::Error for a rejected or expired token, an
    // unreachable service (ServiceUnreachable) and a reply that is not JSON.
    std::optional<AuthUser> get_user(const std::string& access_token) const;

    // A new session for the refresh token (which the service then retires);
    // absent when the answer holds no session. Throws like get_user.
    std::optional<AuthSession> refresh_session(const std::string& refresh_token) const;

    // Ends the session the access token belongs to at the service. Throws like get_user.
    void sign_out(const std::string& access_token) const;

    // Whether anything answers at the service's address (any HTTP status counts).
    // Throws ServiceUnreachable when nothing does, kestrova::Error for a bad address.
    void probe() const;

    // The same service with another bound on each request.
    AuthClient with_timeout(std::chrono::milliseconds timeout) const;

    const std::string& url() const { return url_; }

private:
    std::string url_;
    std::string anon_key_;
    std::chrono::milliseconds timeout_;
};

}  // namespace kestrova
