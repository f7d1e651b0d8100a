#include "core/database/database.h"

#include <sqlite3.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "core/database/migrations.h"
#include "core/database/statement.h"
#include "core/database/word_count.h"
#include "core/error.h"
#include "core/paths.h"

namespace kestrova {
namespace {

constexpr const char* DATABASE_FILE_NAME = "kestrova.db";
constexpr const char* LEGACY_FILE_NAME = "varnholt.db";
// How long a write waits for another process that holds the file before SQLite
// reports "database is locked".
constexpr int BUSY_TIMEOUT_MS = 5000;

// Copies contents, modification time and permissions, like a file manager's copy.
void copy_with_metadata(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::copy_file(from, to);
    fs::last_write_time(to, fs::last_write_time(from));
    fs::permissions(to, fs::status(from).permissions());
}

}  // namespace

Database::Database(std::filesystem::path db_path) : db_path_(std::move(db_path)) {}

Database::~Database() { close(); }

sqlite3* Database::connection() const {
    if (!conn_) throw Error(NOT_CONNECTED_MESSAGE);
    return conn_;
}

void Database::connect() {
    close();
    if (db_path_.has_parent_path()) std::filesystem::create_directories(db_path_.parent_path());
    take_over_legacy_file();

    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(db_path_.string().c_str(), &handle,
                        // One thread at a time uses the connection (the
                        // facade's database thread): no locking needed.
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        throw Error(message);
    }
    conn_ = handle;
    try {
        sqlite3_busy_timeout(conn_, BUSY_TIMEOUT_MS);
        // A write-ahead log makes a commit cost no disk flush of its own (the log is
        // flushed at checkpoints), so writes stay quick on slow disks; the file can
        // never be corrupted by a crash, and at worst a power cut loses the last writes.
        sql::exec(conn_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
        // Whole-library lists read every card; a page cache that holds a large library
        // spares them a system call per page.
        sql::exec(conn_, "PRAGMA cache_size = -65536");
        sql::exec(conn_, "PRAGMA foreign_keys = ON");
        register_word_count(conn_);
        run_schema_script();
        run_migrations(conn_);
    } catch (...) {
        close();
        throw;
    }
}

void Database::close() {
    if (!conn_) return;
    sqlite3_close_v2(conn_);
    conn_ = nullptr;
}

void Database::take_over_legacy_file() {
    namespace fs = std::filesystem;
    if (db_path_.filename() != DATABASE_FILE_NAME) return;
    const fs::path legacy = db_path_.parent_path() / LEGACY_FILE_NAME;
    std::error_code ec;
    if (!fs::exists(legacy, ec) || fs::exists(db_path_, ec)) return;

    std::cout << "[Database] Migrating legacy data from " << LEGACY_FILE_NAME << " to "
              << DATABASE_FILE_NAME << std::endl;
    try {
        copy_with_metadata(legacy, db_path_);
    } catch (const std::exception& e) {
        std::cout << "[Database] Migration failed: " << e.what() << std::endl;
        // A half-written copy must not pass for the user's data; start empty instead.
        fs::remove(db_path_, ec);
        return;
    }
    fs::rename(legacy, fs::path(legacy).concat(".migrated"), ec);  // a failure is ignored
}

void Database::run_schema_script() {
    const std::filesystem::path script_path = resource_path("kestrova/core/schema.sql");
    std::ifstream file(script_path, std::ios::binary);
    if (!file) return;
    std::ostringstream script;
    script << file.rdbuf();
    sql::Transaction transaction(conn_);
    sql::exec(conn_, script.str());
    transaction.commit();
}

Database& get_db() {
    static Database& instance = []() -> Database& {
        static Database db;
        db.connect();
        return db;
    }();
    return instance;
}

Database& get_db_sync() { return get_db(); }

}  // namespace kestrova
