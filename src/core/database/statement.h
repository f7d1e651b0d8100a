// Thin RAII wrappers over the SQLite C API: a prepared statement with bound
// parameters, a row reader, and an all-or-nothing unit of work (a savepoint).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova::sql {

// Throws kestrova::Error with the connection's current SQLite message.
[[noreturn]] void throw_error(sqlite3* db);

// Runs statements without parameters or results (pragmas, fixed scripts).
void exec(sqlite3* db, const std::string& script);

// A text bound as it lies: SQLite reads it in place instead of copying it, so it
// must stay alive and unchanged until the statement has run.
struct BorrowedText {
    std::string_view text;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values to the parameters 1, 2, ... in order.
    // A BorrowedText is bound without SQLite's own copy (large contents).
    template <class... Values>
    Statement& bind(const Values&... values) {
        [[maybe_unused]] int index = 0;
        (bind_one(++index, values), ...);
        return *this;
    }

    // Binds one value to the parameter `index` (1-based), for optional filters.
    template <class Value>
    Statement& bind_at(int index, const Value& value) {
        bind_one(index, value);
        return *this;
    }

    // Advances to the next row; false when there are no more.
    bool step();
    // Runs the statement to its end (writes).
    void run();

    sqlite3_stmt* handle() const { return stmt_; }

private:
    void bind_one(int index, std::int64_t value);
    void bind_one(int index, double value);
    void bind_one(int index, const std::string& value);
    void bind_one(int index, const char* value);
    void bind_one(int index, BorrowedText value);
    void bind_one(int index, std::nullopt_t);
    void bind_one(int index, bool value) { bind_one(index, std::int64_t{value ? 1 : 0}); }
    void bind_one(int index, int value) { bind_one(index, std::int64_t{value}); }
    template <class T>
    void bind_one(int index, const std::optional<T>& value) {
        if (value) {
            bind_one(index, *value);
        } else {
            bind_one(index, std::nullopt);
        }
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads the columns of the current row one after another, in select-list order.
class Row {
public:
    explicit Row(const Statement& statement) : stmt_(statement.handle()) {}

    std::int64_t int64();
    double real();
    bool boolean() { return int64() != 0; }
    std::string text();  // a null reads as ""
    std::optional<std::int64_t> opt_int64();
    std::optional<double> opt_real();
    std::optional<std::string> opt_text();
    // The text in place, valid until the statement moves to the next row.
    std::optional<std::string_view> opt_view();
    void skip() { ++column_; }

private:
    bool is_null() const;
    sqlite3_stmt* stmt_;
    int column_ = 0;
};

// Everything between construction and commit() lands together or not at all; a
// unit left without commit() is rolled back. Units nest: only the outermost commit
// writes to the file.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    sqlite3* db_;
    bool outermost_;
    bool open_ = true;
};

// Id of the row the last INSERT made, and rows changed by the last write.
std::int64_t last_insert_id(sqlite3* db);
int changes(sqlite3* db);

// A single integer result of a query (the first column of the first row).
template <class... Values>
std::optional<std::int64_t> query_int(sqlite3* db, std::string_view sql, const Values&... values) {
    Statement statement(db, sql);
    statement.bind(values...);
    if (!statement.step()) return std::nullopt;
    return Row(statement).opt_int64();
}

}  // namespace kestrova::sql
