// Which screens must reload before they are shown: one never loaded, one that a
// write to the store concerned since its last load, and every one once the local
// date has moved on since then (due counts, today's XP). A screen that shows
// nothing of the store never reloads through the window.
#pragma once

#include <string>
#include <vector>

#include "gui/db/store_changes.h"

namespace kestrova {

class ScreenFreshness {
public:
    // The screen at `screen` in stack order shows what `shows` names. Screens are
    // built in any order, so entries are made as each is built.
    void add(std::size_t screen, DataChanges shows);
    // The store changed: the screens showing any of `what` are out of date.
    void changed(DataChanges what);
    bool wants_load(std::size_t screen, const std::string& today) const;
    void loaded(std::size_t screen, const std::string& today);

private:
    struct Entry {
        DataChanges shows;
        bool stale = true;
        std::string loaded_on;
    };
    std::vector<Entry> entries_;
};

}  // namespace kestrova
