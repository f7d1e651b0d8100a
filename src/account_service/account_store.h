// The account service's SQLite file: users with their Argon2id password hashes
// and failed-attempt counters, sessions, and refresh tokens stored as hashes.
// One connection; callers serialise access (the service holds one lock).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace kestrova::account {

struct User {
    std::string id;
    std::string email;
    std::string password_hash;
    std::int64_t created_at = 0;
    int failed_attempts = 0;
    std::int64_t locked_until = 0;
};

enum class RefreshOutcome { ROTATED, NOT_FOUND, ALREADY_USED };

struct RefreshResult {
    RefreshOutcome outcome = RefreshOutcome::NOT_FOUND;
    std::string session_id;
    std::string user_id;
};

class AccountStore {
public:
    // Opens (creating when missing) the file. Throws std::runtime_error.
    explicit AccountStore(const std::filesystem::path& path);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Absent when the email is taken.
    std::optional<User> create_user(const std::string& email, const std::string& password_hash,
                                    std::int64_t now);
    std::optional<User> find_user_by_email(const std::string& email);
    std::optional<User> find_user(const std::string& id);

    // Counts a wrong password and locks the account until `locked_until`.
    void record_failure(const std::string& user_id, int failed_attempts, std::int64_t locked_until);
    void clear_failures(const std::string& user_id);

    // A new session holding the first refresh token (given as its hash).
    std::string create_session(const std::string& user_id, const std::string& token_hash,
                               std::int64_t now);
    // Spends the refresh token and stores its successor in the same session. A
    // token spent before ends its whole session: someone holds a copy.
    RefreshResult rotate_refresh_token(const std::string& token_hash,
                                       const std::string& next_token_hash, std::int64_t now);
    bool session_active(const std::string& session_id);
    void revoke_session(const std::string& session_id);

private:
    void exec(const char* sql);

    sqlite3* db_ = nullptr;
};

}  // namespace kestrova::account
