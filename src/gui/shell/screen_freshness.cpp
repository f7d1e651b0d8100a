/*
 * Remembers, for each screen position, which kinds of data the screen shows, whether one of them
 * changed since its last load, and the day of that load. Call add first (the screen starts stale),
 * then changed, wants_load and loaded.
 */
#include "gui/shell/screen_freshness.h"

namespace kestrova {

void ScreenFreshness::add(std::size_t screen, DataChanges shows) {
    if (entries_.size() <= screen) entries_.resize(screen + 1);
    entries_[screen] = {shows, true, std::string()};
}

void ScreenFreshness::changed(DataChanges what) {
    for (Entry& entry : entries_) {
        if (entry.shows & what) entry.stale = true;
    }
}

bool ScreenFreshness::wants_load(std::size_t screen, const std::string& today) const {
    const Entry& entry = entries_.at(screen);
    // A screen that shows nothing never loads. An unknown position throws std::out_of_range.
    if (!entry.shows) return false;
    return entry.stale || entry.loaded_on != today;
}

void ScreenFreshness::loaded(std::size_t screen, const std::string& today) {
    Entry& entry = entries_.at(screen);
    entry.stale = false;
    entry.loaded_on = today;
}

}  // namespace kestrova
