/*
 * Runs one query against the program's store, opened read-only, and returns every row as text so a
 * journey can check what the program wrote. The connection and the prepared statement are each
 * held by a unique_ptr with its SQLite release function, so both are released on every path, the
 * throws included.
 */
#include "journeys/journey_store.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace kestrova::test {

std::vector<std::vector<std::string>> read_store(const QString& database_file,
                                                 const std::string& sql) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(database_file.toStdString().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle is wrapped before the result is checked, because sqlite3_open_v2 can hand back a
    // handle even when opening fails, and that handle still has to be closed.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK) {
        throw std::runtime_error("cannot open the store: " + std::string(sqlite3_errstr(opened)));
    }
    sqlite3_stmt* raw_statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw_statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw_statement,
                                                                               &sqlite3_finalize);
    std::vector<std::vector<std::string>> rows;
    int step = SQLITE_ROW;
    // Stepping stops at the first result other than SQLITE_ROW; anything but SQLITE_DONE then
    // means the query failed part way, and that is thrown rather than returned as a short list.
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
            const auto* text = sqlite3_column_text(statement.get(), column);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.get()));
    return rows;
}

}  // namespace kestrova::test
