/*
 * Keeps users, sessions and refresh tokens in SQLite through a single connection, db_, creating
 * the tables when they are missing each time the store opens. Every query goes through Statement,
 * which prepares, binds by 1-based index and throws the connection's error message on failure.
 * Refresh tokens are stored only as hashes and chained per session: create_session writes a
 * session with its first token, and rotate_refresh_token spends one token and adds its successor.
 * Reusing a spent token revokes the session. Both of these run inside BEGIN IMMEDIATE
 * transactions, and the service calls every method under its store_mutex.
 */
#include "account_service/account_store.h"

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

#include "account_service/token_codec.h"

namespace kestrova::account {

namespace {

// IF NOT EXISTS keeps the data of an existing file; foreign_keys holds only per connection, so it
// runs on every open, and email's UNIQUE is what lets create_user detect a taken address.
constexpr const char* SCHEMA = R"(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS users (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    failed_attempts INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sessions (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id),
    created_at INTEGER NOT NULL,
    revoked INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    session_id TEXT NOT NULL REFERENCES sessions(id),
    created_at INTEGER NOT NULL,
    used INTEGER NOT NULL DEFAULT 0
);
)";

// One prepared statement, bound with texts and integers, finalised on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be gone before step.
    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t number) {
        sqlite3_bind_int64(stmt_, index, number);
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        // Any result other than a row or done, such as a constraint failure or a busy database,
        // throws.
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    // SQLITE_DONE, SQLITE_CONSTRAINT or an exception.
    int run_allowing_constraint() {
        const int rc = sqlite3_step(stmt_);
        // Extended result codes keep the primary code in the low byte, so SQLITE_CONSTRAINT_UNIQUE
        // equals SQLITE_CONSTRAINT after the mask.
        if (rc == SQLITE_DONE || (rc & 0xFF) == SQLITE_CONSTRAINT) return rc & 0xFF;
        fail();
        return rc;
    }
    std::string text(int column) const {
        // A NULL column reads as empty text.
        const auto* value = sqlite3_column_text(stmt_, column);
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    std::int64_t number(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads at most one row; the column order must match USER_COLUMNS and the order of User's fields.
std::optional<User> read_user(Statement& query) {
    if (!query.step()) return std::nullopt;
    return User{query.text(0),
                query.text(1),
                query.text(2),
                query.number(3),
                static_cast<int>(query.number(4)),
                query.number(5)};
}

// The trailing space lets a WHERE clause be appended directly.
constexpr const char* USER_COLUMNS =
    "SELECT id, email, password_hash, created_at, failed_attempts, locked_until FROM users ";

}  // namespace

AccountStore::AccountStore(const std::filesystem::path& path) {
    // sqlite3_open may return a handle even when it fails, and that handle still has to be closed;
    // a null handle means none could be allocated.
    if (sqlite3_open(path.string().c_str(), &db_) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path.string() + ": " + reason);
    }
    // Waits up to 5000 ms for another connection's lock instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    exec(SCHEMA);
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

void AccountStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(reason);
    }
}

std::optional<User> AccountStore::create_user(const std::string& email,
                                              const std::string& password_hash, std::int64_t now) {
    User user{new_uuid(), email, password_hash, now, 0, 0};
    Statement insert(
        db_, "INSERT INTO users (id, email, password_hash, created_at) VALUES (?, ?, ?, ?)");
    insert.bind(1, user.id).bind(2, user.email).bind(3, user.password_hash).bind(4, now);
    // A taken email, or a clashing id, hits a constraint and gives nothing instead of throwing.
    if (insert.run_allowing_constraint() == SQLITE_CONSTRAINT) return std::nullopt;
    return user;
}

std::optional<User> AccountStore::find_user_by_email(const std::string& email) {
    Statement query(db_, (std::string(USER_COLUMNS) + "WHERE email = ?").c_str());
    query.bind(1, email);
    return read_user(query);
}

std::optional<User> AccountStore::find_user(const std::string& id) {
    Statement query(db_, (std::string(USER_COLUMNS) + "WHERE id = ?").c_str());
    query.bind(1, id);
    return read_user(query);
}

// An unknown user_id matches no row and changes nothing.
void AccountStore::record_failure(const std::string& user_id, int failed_attempts,
                                  std::int64_t locked_until) {
    Statement update(db_, "UPDATE users SET failed_attempts = ?, locked_until = ? WHERE id = ?");
    update.bind(1, static_cast<std::int64_t>(failed_attempts))
        .bind(2, locked_until)
        .bind(3, user_id);
    update.step();
}

void AccountStore::clear_failures(const std::string& user_id) { record_failure(user_id, 0, 0); }

std::string AccountStore::create_session(const std::string& user_id, const std::string& token_hash,
                                         std::int64_t now) {
    const std::string session_id = new_uuid();
    // BEGIN IMMEDIATE takes the write lock at once, so the session and its first token are written
    // together or not at all.
    exec("BEGIN IMMEDIATE");
    try {
        Statement session(db_, "INSERT INTO sessions (id, user_id, created_at) VALUES (?, ?, ?)");
        session.bind(1, session_id).bind(2, user_id).bind(3, now).step();
        Statement token(db_,
                        "INSERT INTO refresh_tokens (token_hash, session_id, created_at) "
                        "VALUES (?, ?, ?)");
        token.bind(1, token_hash).bind(2, session_id).bind(3, now).step();
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
    return session_id;
}

RefreshResult AccountStore::rotate_refresh_token(const std::string& token_hash,
                                                 const std::string& next_token_hash,
                                                 std::int64_t now) {
    RefreshResult result;
    exec("BEGIN IMMEDIATE");
    try {
        // Only tokens of unrevoked sessions are found; an unknown token or a revoked session
        // leaves result at its default.
        Statement query(db_,
                        "SELECT t.used, s.id, s.user_id FROM refresh_tokens t "
                        "JOIN sessions s ON s.id = t.session_id "
                        "WHERE t.token_hash = ? AND s.revoked = 0");
        query.bind(1, token_hash);
        if (query.step()) {
            result.session_id = query.text(1);
            result.user_id = query.text(2);
            // A token that was already spent has been presented twice, so the whole session is
            // revoked.
            if (query.number(0) != 0) {
                result.outcome = RefreshOutcome::ALREADY_USED;
                Statement revoke(db_, "UPDATE sessions SET revoked = 1 WHERE id = ?");
                revoke.bind(1, result.session_id).step();
            } else {
                result.outcome = RefreshOutcome::ROTATED;
                // The old token is marked spent and next_token_hash is added in the same
                // transaction; because the write lock is held from BEGIN, a second rotation of the
                // same token waits and then finds it spent.
                Statement spend(db_, "UPDATE refresh_tokens SET used = 1 WHERE token_hash = ?");
                spend.bind(1, token_hash).step();
                Statement next(db_,
                               "INSERT INTO refresh_tokens (token_hash, session_id, created_at) "
                               "VALUES (?, ?, ?)");
                next.bind(1, next_token_hash).bind(2, result.session_id).bind(3, now).step();
            }
        }
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
    return result;
}

bool AccountStore::session_active(const std::string& session_id) {
    Statement query(db_, "SELECT 1 FROM sessions WHERE id = ? AND revoked = 0");
    query.bind(1, session_id);
    return query.step();
}

// The session's tokens stay in the table, but rotate_refresh_token no longer finds them.
void AccountStore::revoke_session(const std::string& session_id) {
    Statement update(db_, "UPDATE sessions SET revoked = 1 WHERE id = ?");
    update.bind(1, session_id).step();
}

}  // namespace kestrova::account
