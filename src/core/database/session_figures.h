// Session totals that the facade's statistics read with aggregate queries on the
// store's connection. "Newest N of the window" means the N most recently started
// sessions (completed or not) of the last `days` days, in the order the store lists
// sessions; only the completed ones among them are counted.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/database/records.h"

namespace kestrova {

class Database;

namespace figures {

struct CompletedTotals {
    std::int64_t sessions = 0;
    std::int64_t recall_attempts = 0;
    std::optional<double> mean_focus;  // over the sessions that have a focus figure
};

struct DayTotals {
    std::int64_t sessions = 0;
    std::int64_t seconds = 0;
};

// Totals of the completed sessions among the newest `newest` of the window.
CompletedTotals completed_totals(Database& db, int days, int newest);

// Completed sessions among the newest `newest` of the window, by the date their
// start time begins with.
std::map<std::string, DayTotals> completed_by_day(Database& db, int days, int newest);

// Seconds of completed sessions per subject id, each subject limited to its own
// newest `newest_per_subject` sessions of the window.
std::map<std::int64_t, std::int64_t> completed_seconds_by_subject(Database& db, int days,
                                                                  int newest_per_subject);

// Every session of the window that had eye tracking on, completed or not.
EyeTrackingSummary eye_tracking_totals(Database& db, int days);

// Completed sessions among the newest `newest` of the window whose start time text
// begins with `date`.
std::int64_t completed_on_date(Database& db, const std::string& date, int days, int newest);

}  // namespace figures
}  // namespace kestrova
