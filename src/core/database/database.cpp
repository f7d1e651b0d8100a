#include "core/database/database.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/console.h"
#include "core/database/migrations.h"
#include "core/database/statement.h"
#include "core/database/store_open_error.h"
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
constexpr const char* SCHEMA_SCRIPT = "kestrova/core/schema.sql";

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
    namespace fs = std::filesystem;
    // Checked before anything is created, so that a program without its resources
    // leaves no empty store behind.
    if (!fs::exists(resource_path(SCHEMA_SCRIPT))) {
        throw StoreOpenError(StoreProblem::MissingSchema, db_path_,
                             "The program's resource folder is missing or incomplete (" +
                                 resource_path(SCHEMA_SCRIPT).string() + " not found).");
    }
    if (db_path_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(db_path_.parent_path(), ec);
        if (ec) {
            throw StoreOpenError(StoreProblem::CannotCreate, db_path_,
                                 "The folder " + db_path_.parent_path().string() +
                                     " cannot be created (" + ec.message() + ").");
        }
    }
    take_over_legacy_file();
    // A file SQLite cannot use is left exactly as it is.
    check_store_file(db_path_);

    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(db_path_.string().c_str(), &handle,
                        // One thread at a time uses the connection (the
                        // facade's database thread): no locking needed.
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        StoreOpenError error = store_open_error(handle, db_path_, message);
        sqlite3_close(handle);
        throw error;
    }
    conn_ = handle;
    // Before the first statement: even the first read waits for another program
    // that holds the file.
    sqlite3_busy_timeout(conn_, BUSY_TIMEOUT_MS);
    if (sqlite3_db_readonly(conn_, "main") == 1) {
        close();
        throw StoreOpenError(StoreProblem::ReadOnly, db_path_,
                             "The file is read-only, so nothing could be saved.");
    }
    try {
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
    } catch (const StoreOpenError&) {
        close();
        throw;
    } catch (const std::exception& error) {
        StoreOpenError classified = store_open_error(conn_, db_path_, error.what());
        close();
        throw classified;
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

    console::print(console::Category::Database, "[Database] Migrating legacy data from ",
                   LEGACY_FILE_NAME, " to ", DATABASE_FILE_NAME);
    try {
        copy_with_metadata(legacy, db_path_);
    } catch (const std::exception& e) {
        console::print(console::Category::Database, "[Database] Migration failed: ", e.what());
        // A half-written copy must not pass for the user's data; start empty instead.
        fs::remove(db_path_, ec);
        return;
    }
    fs::rename(legacy, fs::path(legacy).concat(".migrated"), ec);  // a failure is ignored
}

void Database::run_schema_script() {
    const std::filesystem::path script_path = resource_path(SCHEMA_SCRIPT);
    std::ifstream file(script_path, std::ios::binary);
    if (!file) {
        throw StoreOpenError(StoreProblem::MissingSchema, db_path_,
                             "The program's resource " + script_path.string() + " cannot be read.");
    }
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
