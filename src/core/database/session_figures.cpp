/*
 * Computes session statistics with aggregate queries on the store's connection and reads each
 * result in a fixed column order through Row. Each function binds the window start from
 * db_values::window_start, except completed_seconds_by_subject, which runs one grouped query and
 * then one more query for each subject over the limit. The two macros are pasted into the SQL text
 * when compiling, so every use of the newest-of-window subquery binds the window start as ?1 and
 * the session count as ?2. The functions share no state and can be called in any order.
 */
#include "core/database/session_figures.h"

#include <vector>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/database/value_forms.h"

namespace kestrova::figures {
namespace {

using sql::Row;
using sql::Statement;

// The newest sessions of the window, in the store's list order; ?1 is the window
// start, ?2 the number of sessions.
#define KESTROVA_NEWEST_OF_WINDOW(columns)   \
    "SELECT " columns                        \
    " FROM sessions WHERE started_at >= ?1 " \
    "ORDER BY started_at DESC, id DESC LIMIT ?2"

// Seconds studied in the completed sessions of a selection.
#define KESTROVA_COMPLETED_SECONDS \
    "COALESCE(SUM(CASE WHEN completed THEN actual_duration_seconds END), 0)"

}  // namespace

// The outer COUNT and AVG and the nested recall-attempt count all read the same recent set, so a
// completed session that falls outside the newest limit counts in none of them.
CompletedTotals completed_totals(Database& db, int days, int newest) {
    Statement statement(
        db.connection(),
        "WITH recent AS (" KESTROVA_NEWEST_OF_WINDOW("id, completed, focus_percentage") ") "
        "SELECT COUNT(*), AVG(focus_percentage), "
        "(SELECT COUNT(*) FROM recall_attempts WHERE session_id IN "
        "(SELECT id FROM recent WHERE completed)) "
        "FROM recent WHERE completed");
    // The two values fill ?1 and ?2 in that order.
    statement.bind(db_values::window_start(days), newest);
    statement.step();
    Row row(statement);
    CompletedTotals totals;
    // Row reads columns in order, so these three reads must follow the SELECT list; AVG skips null
    // focus figures and gives null when no counted session has one, which opt_real returns as
    // nullopt.
    totals.sessions = row.int64();
    totals.mean_focus = row.opt_real();
    totals.recall_attempts = row.int64();
    return totals;
}

std::map<std::string, DayTotals> completed_by_day(Database& db, int days, int newest) {
    // The first ten characters of started_at are taken as the day; SUM gives null for a day whose
    // durations are all null, so COALESCE turns that into 0.
    Statement statement(
        db.connection(),
        "SELECT substr(started_at, 1, 10) AS day, COUNT(*), "
        "COALESCE(SUM(actual_duration_seconds), 0) FROM (" KESTROVA_NEWEST_OF_WINDOW(
            "started_at, completed, actual_duration_seconds") ") "
        "WHERE completed GROUP BY day");
    statement.bind(db_values::window_start(days), newest);
    std::map<std::string, DayTotals> by_day;
    while (statement.step()) {
        Row row(statement);
        const std::string day = row.text();
        // GROUP BY yields each day once, so each map entry is filled exactly once.
        DayTotals& totals = by_day[day];
        totals.sessions = row.int64();
        totals.seconds = row.int64();
    }
    return by_day;
}

std::map<std::int64_t, std::int64_t> completed_seconds_by_subject(Database& db, int days,
                                                                  int newest_per_subject) {
    const std::string window = db_values::window_start(days);
    std::map<std::int64_t, std::int64_t> seconds;
    // A subject with no more sessions in the window than the limit counts them all;
    // only the few busier ones need their newest sessions picked out.
    std::vector<std::int64_t> over_limit;
    // COUNT covers every session of the subject in the window, completed or not, which matches the
    // newest-N rule; only the seconds column is limited to completed sessions.
    Statement whole_window(db.connection(),
                           "SELECT subject_id, COUNT(*), " KESTROVA_COMPLETED_SECONDS
                           " FROM sessions "
                           "WHERE started_at >= ? AND subject_id IS NOT NULL GROUP BY subject_id");
    whole_window.bind(window);
    while (whole_window.step()) {
        Row row(whole_window);
        const std::int64_t subject_id = row.int64();
        // The count is read in the condition and the seconds column only in the else branch; with
        // a limit of 50, a subject with 30 sessions takes its sum here and one with 80 goes to the
        // second pass.
        if (row.int64() > newest_per_subject) {
            over_limit.push_back(subject_id);
        } else {
            seconds[subject_id] = row.int64();
        }
    }
    for (const std::int64_t subject_id : over_limit) {
        Statement newest(db.connection(),
                         "SELECT " KESTROVA_COMPLETED_SECONDS
                         " FROM (SELECT completed, "
                         "actual_duration_seconds FROM sessions WHERE subject_id = ? AND "
                         "started_at >= ? ORDER BY started_at DESC, id DESC LIMIT ?)");
        // The three values fill the placeholders in order: subject, window start, limit.
        newest.bind(subject_id, window, newest_per_subject);
        newest.step();
        seconds[subject_id] = Row(newest).int64();
    }
    return seconds;
}

EyeTrackingSummary eye_tracking_totals(Database& db, int days) {
    Statement statement(db.connection(),
                        "SELECT AVG(focus_percentage), COALESCE(SUM(distraction_count), 0), "
                        "COALESCE(SUM(penalty_seconds), 0) FROM sessions "
                        "WHERE eye_tracking_enabled = TRUE AND started_at >= ?");
    statement.bind(db_values::window_start(days));
    statement.step();
    Row row(statement);
    EyeTrackingSummary summary;
    // AVG is null when no eye-tracked session in the window has a focus figure, and then 100 is
    // reported; no newest limit applies here.
    summary.avg_focus = row.opt_real().value_or(100.0);
    summary.total_distractions = row.int64();
    // Penalty seconds become fractional minutes: 90 seconds gives 1.5.
    summary.penalty_minutes = static_cast<double>(row.int64()) / 60.0;
    return summary;
}

std::int64_t completed_on_date(Database& db, const std::string& date, int days, int newest) {
    // A prefix test on the text, so a date never acts as a pattern.
    Statement statement(db.connection(),
                        "SELECT COUNT(*) FROM (" KESTROVA_NEWEST_OF_WINDOW(
                            "started_at, completed") ") "
                        "WHERE completed AND substr(started_at, 1, length(?3)) = ?3");
    // The date is bound as ?3, so a ten-character date matches every start time on that day, and a
    // shorter prefix matches every start time that begins with it.
    statement.bind(db_values::window_start(days), newest, date);
    statement.step();
    return Row(statement).int64();
}

}  // namespace kestrova::figures
