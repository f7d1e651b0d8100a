// The local account service: the auth API routes the application uses (user
// lookup, refresh-token grant with rotation, sign-out), password sign-up and
// sign-in for tests and scripts, and the browser sign-in page, which hands a new
// session to the application's loopback callback only. Binds 127.0.0.1 only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kestrova::account {

// The one place a finished browser sign-in is sent; never taken from a request.
inline constexpr const char* CALLBACK_ADDRESS = "http://127.0.0.1:54321/callback";

struct ServiceOptions {
    std::filesystem::path data_dir;  // accounts.db and signing.key
    int port = 0;                    // 0: any free port
    std::string anon_key;            // the apikey every API call must carry
    std::int64_t access_token_seconds = 3600;
};

class AccountService {
public:
    // Wrong passwords before an account starts to be locked for a while.
    static constexpr int FREE_ATTEMPTS = 3;
    static constexpr std::int64_t FIRST_LOCK_SECONDS = 5;
    static constexpr std::int64_t LONGEST_LOCK_SECONDS = 300;
    static constexpr std::size_t MIN_PASSWORD_LENGTH = 8;

    // Opens the store, reads or creates the signing key and binds the port.
    // Throws std::runtime_error with the reason.
    explicit AccountService(const ServiceOptions& options);
    ~AccountService();

    int port() const;
    std::string base_url() const;

    // Serves until stop().
    void run();
    void stop();

    // How long an account stays locked after its `failed_attempts`-th wrong password.
    static std::int64_t lock_seconds(int failed_attempts);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrova::account
