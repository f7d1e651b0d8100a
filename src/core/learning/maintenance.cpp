/*
 * Runs at start: it resets the daily missions when their stored reset day is not today, then
 * prunes eye-tracking events older than 30 days. Each step is logged at info level.
 */
#include "core/learning/maintenance.h"

#include <QString>

#include "core/clock.h"
#include "core/database/database.h"

namespace kestrova {

// Info is the lowest level enabled by default for this category, so debug output from it stays
// off.
Q_LOGGING_CATEGORY(lcMaintenance, "kestrova.maintenance", QtInfoMsg)

void perform_daily_maintenance(Database& db) {
    qCInfo(lcMaintenance) << "[Maintenance] Starting daily maintenance sequence.";
    reset_habits_if_needed(db);
    // Only a positive count is logged.
    const int pruned = db.prune_eye_tracking_events(30);
    if (pruned > 0) {
        qCInfo(lcMaintenance).noquote()
            << QStringLiteral("[Maintenance] Pruned %1 old eye tracking events.").arg(pruned);
    }
    qCInfo(lcMaintenance) << "[Maintenance] Daily maintenance complete.";
}

void reset_habits_if_needed(Database& db) {
    const std::string today = clock::today();
    const std::vector<Habit> habits = db.list_habits();
    // The first mission's reset day stands for all: they are always reset together.
    if (habits.empty() || habits.front().last_reset == today) return;
    qCInfo(lcMaintenance).noquote()
        << QStringLiteral("[Maintenance] New day detected (%1). Resetting daily missions.")
               .arg(QString::fromStdString(today));
    db.reset_daily_progress(today);
}

}  // namespace kestrova
