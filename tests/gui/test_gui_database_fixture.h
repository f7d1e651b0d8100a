// A facade on a fresh SQLite file in a temporary folder, with a second plain
// connection to look at (and seed) what the facade wrote. Time is pinned to a
// fixed local noon; tests move it day by day.
#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/database/database.h"
#include "gui/db/gui_database.h"

namespace kestrova::test {

class FacadeFixture {
public:
    FacadeFixture() : path_(std::filesystem::path(dir_.path().toStdString()) / "kestrova.db") {
        clock::set_now(day(0));
        facade = std::make_unique<GUIDatabase>(path_);
        facade->connect();
        store.connect();
    }
    ~FacadeFixture() {
        store.close();
        facade.reset();
        clock::set_now(std::nullopt);
    }

    // Local noon `offset` days after the fixed start day.
    static clock::TimePoint day(int offset, int hour = 12) {
        return clock::make_local(2024, 3, 10, hour) + std::chrono::days(offset);
    }

    static void go_to_day(int offset, int hour = 12) { clock::set_now(day(offset, hour)); }

    const std::filesystem::path& path() const { return path_; }

    // The current value of the first automated mission of an action type.
    std::int64_t mission_progress(const std::string& action_type) {
        for (const Habit& habit : store.list_habits()) {
            if (habit.is_automated && habit.action_type == action_type) return habit.current_value;
        }
        return -1;
    }

private:
    QTemporaryDir dir_;
    std::filesystem::path path_;

public:
    std::unique_ptr<GUIDatabase> facade;
    Database store{path_};
};

}  // namespace kestrova::test
