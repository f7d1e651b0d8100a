// The daily maintenance run once per start: a new day resets the missions and
// today's XP, and old eye-tracking events are pruned.
#pragma once

#include <QLoggingCategory>

namespace kestrova {

class Database;

Q_DECLARE_LOGGING_CATEGORY(lcMaintenance)

// Runs the new-day step and prunes eye-tracking events older than 30 days.
void perform_daily_maintenance(Database& db);

// Resets every mission and today's XP when the missions were last reset on
// another day than today.
void reset_habits_if_needed(Database& db);

}  // namespace kestrova
