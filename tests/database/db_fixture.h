// Helpers for the store's tests: a connected database in a temporary folder, raw
// SQL for looking behind the API, a pinned clock and a pinned time zone.
#pragma once

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include <sqlite3.h>

#include "core/clock.h"
#include "core/database/database.h"
#include "core/database/statement.h"

namespace kestrova::test {

// A fresh, connected kestrova.db in its own temporary folder.
class TempDatabase {
public:
    TempDatabase() : db_(path()) { db_.connect(); }

    std::filesystem::path folder() const { return dir_.path().toStdString(); }
    std::filesystem::path path() const { return folder() / "kestrova.db"; }
    Database& db() { return db_; }
    Database* operator->() { return &db_; }
    sqlite3* raw() { return db_.connection(); }

    void exec(const std::string& script) { sql::exec(raw(), script); }

    // The first column of the first row as an integer (0 for none or null).
    template <class... Values>
    std::int64_t integer(const std::string& query, const Values&... values) {
        return sql::query_int(raw(), query, values...).value_or(0);
    }

    // The first column of the first row as text; nullopt for a null or no row.
    template <class... Values>
    std::optional<std::string> text(const std::string& query, const Values&... values) {
        sql::Statement statement(raw(), query);
        statement.bind(values...);
        if (!statement.step()) return std::nullopt;
        return sql::Row(statement).opt_text();
    }

    std::int64_t rows(const std::string& table) { return integer("SELECT COUNT(*) FROM " + table); }

private:
    QTemporaryDir dir_;
    Database db_;
};

// Pins "now" for the life of the object.
class PinnedClock {
public:
    explicit PinnedClock(clock::TimePoint at) { clock::set_now(at); }
    PinnedClock(int year, int month, int day, int hour = 12, int minute = 0)
        : PinnedClock(clock::make_local(year, month, day, hour, minute)) {}
    ~PinnedClock() { clock::set_now(std::nullopt); }
    void move_to(clock::TimePoint at) { clock::set_now(at); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
};

// Runs the process in another local time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// Runs `action` and returns the text of the kestrova::Error it throws ("" if none).
template <class Action>
std::string error_of(Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace kestrova::test
