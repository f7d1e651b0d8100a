#include "core/database/statement.h"

#include <sqlite3.h>

#include "core/error.h"

namespace kestrova::sql {

void throw_error(sqlite3* db) { throw Error(sqlite3_errmsg(db)); }

void exec(sqlite3* db, const std::string& script) {
    char* message = nullptr;
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw Error(text);
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        throw_error(db);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw_error(db_);
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::bind_one(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) throw_error(db_);
}

void Statement::bind_one(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) throw_error(db_);
}

void Statement::bind_one(int index, const std::string& value) {
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        throw_error(db_);
    }
}

void Statement::bind_one(int index, const char* value) { bind_one(index, std::string(value)); }

void Statement::bind_one(int index, BorrowedText value) {
    if (sqlite3_bind_text64(stmt_, index, value.text.data(), value.text.size(), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK) {
        throw_error(db_);
    }
}

void Statement::bind_one(int index, std::nullopt_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) throw_error(db_);
}

bool Row::is_null() const { return sqlite3_column_type(stmt_, column_) == SQLITE_NULL; }

std::int64_t Row::int64() { return sqlite3_column_int64(stmt_, column_++); }

double Row::real() { return sqlite3_column_double(stmt_, column_++); }

std::string Row::text() {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column_));
    const int size = sqlite3_column_bytes(stmt_, column_);
    ++column_;
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::optional<std::int64_t> Row::opt_int64() {
    if (is_null()) {
        ++column_;
        return std::nullopt;
    }
    return int64();
}

std::optional<double> Row::opt_real() {
    if (is_null()) {
        ++column_;
        return std::nullopt;
    }
    return real();
}

std::optional<std::string_view> Row::opt_view() {
    // A null value has no text; any other value without text means SQLite ran out of
    // memory converting it.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column_));
    if (!data) {
        if (!is_null()) throw Error("out of memory");
        ++column_;
        return std::nullopt;
    }
    const int size = sqlite3_column_bytes(stmt_, column_);
    ++column_;
    return std::string_view(data, static_cast<size_t>(size));
}

std::optional<std::string> Row::opt_text() {
    if (const auto view = opt_view()) return std::string(*view);
    return std::nullopt;
}

// The outermost unit takes the write lock at once (BEGIN IMMEDIATE): a unit that
// reads and then writes would otherwise fail at its first write, without waiting,
// whenever another connection wrote in between. Units inside it are savepoints.
Transaction::Transaction(sqlite3* db) : db_(db), outermost_(sqlite3_get_autocommit(db) != 0) {
    exec(db_, outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT kestrova_unit");
}

Transaction::~Transaction() {
    if (!open_) return;
    // Best effort: SQLite may already have rolled the whole transaction back itself
    // (for example after a busy or I/O error), and then there is nothing to undo.
    if (outermost_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    sqlite3_exec(db_, "ROLLBACK TO kestrova_unit; RELEASE kestrova_unit", nullptr, nullptr,
                 nullptr);
}

void Transaction::commit() {
    exec(db_, outermost_ ? "COMMIT" : "RELEASE kestrova_unit");
    open_ = false;
}

std::int64_t last_insert_id(sqlite3* db) { return sqlite3_last_insert_rowid(db); }

int changes(sqlite3* db) { return sqlite3_changes(db); }

}  // namespace kestrova::sql
