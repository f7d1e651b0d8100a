// The facade's study statistics and its pass-throughs to the progress records.
#include <algorithm>

#include "core/clock.h"
#include "core/database/database.h"
#include "core/database/session_figures.h"
#include "gui/db/gui_database.h"

namespace kestrova {
namespace {

// How many of the newest sessions of a window each statistic looks at.
constexpr int ANALYTICS_SESSIONS = 1000;
// Each of these caps is passed to a figures call as the number of newest sessions it reads;
// sessions past a cap are not counted in that statistic, even when they fall inside the window.
constexpr int DAILY_STATS_SESSIONS = 1000;
constexpr int HEATMAP_SESSIONS = 2000;
constexpr int SUBJECT_TIME_SESSIONS = 200;
constexpr int SESSIONS_COUNT_SESSIONS = 200;

// Keeps the fraction instead of rounding: 90 seconds gives 1.5 minutes.
double minutes_of(std::int64_t seconds) { return static_cast<double>(seconds) / 60.0; }

}  // namespace

AnalyticsSummary GUIDatabase::get_analytics(int days) {
    return run([&](Database& db) {
        AnalyticsSummary summary;
        // The minutes come from their own query, apart from the totals below that give the session
        // count, recall attempts and mean focus.
        summary.total_minutes = minutes_of(db.get_total_study_time(days));
        const figures::CompletedTotals totals =
            figures::completed_totals(db, days, ANALYTICS_SESSIONS);
        summary.total_sessions = totals.sessions;
        summary.cards_reviewed = totals.recall_attempts;
        // A window with no mean focus, such as one without completed sessions, shows an average of
        // 0.0 instead of nothing.
        summary.avg_score = totals.mean_focus.value_or(0.0);
        return summary;
    });
}

std::vector<DailyEntry> GUIDatabase::get_daily_stats(int days) {
    return run([&](Database& db) {
        const auto by_day = figures::completed_by_day(db, days, DAILY_STATS_SESSIONS);
        std::vector<DailyEntry> entries;
        // Builds exactly `days` entries, oldest first. With days = 3, back runs 2, 1, 0, giving
        // the day before yesterday, yesterday and today. A `days` of zero or less gives an empty
        // list.
        for (int back = days - 1; back >= 0; --back) {
            DailyEntry entry;
            entry.day = clock::days_ago(back);
            // Only days found in by_day get counts; every other day keeps the entry's default
            // values. A day matches only when by_day's keys have the same form as the strings from
            // clock::days_ago.
            if (const auto found = by_day.find(entry.day); found != by_day.end()) {
                entry.sessions = found->second.sessions;
                entry.minutes = minutes_of(found->second.seconds);
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    });
}

MinutesByDay GUIDatabase::get_activity_heatmap(int days) {
    return run([&](Database& db) {
        MinutesByDay heatmap;
        // Unlike the daily list, the map holds only the days that have completed sessions; days
        // without study are absent rather than zero.
        for (const auto& [day, totals] : figures::completed_by_day(db, days, HEATMAP_SESSIONS)) {
            heatmap[day] = minutes_of(totals.seconds);
        }
        return heatmap;
    });
}

std::vector<SubjectTime> GUIDatabase::get_time_by_subject(int days) {
    return run([&](Database& db) {
        const auto seconds = figures::completed_seconds_by_subject(db, days, SUBJECT_TIME_SESSIONS);
        std::vector<SubjectTime> times;
        // Every listed subject appears, at 0 minutes when it has no seconds. Seconds under an id
        // that is not among the listed subjects are dropped.
        for (const Subject& subject : db.list_subjects()) {
            const auto found = seconds.find(subject.id);
            times.push_back({subject.name, minutes_of(found != seconds.end() ? found->second : 0)});
        }
        // Largest first; equal minutes keep the subjects' order.
        std::stable_sort(
            times.begin(), times.end(),
            [](const SubjectTime& a, const SubjectTime& b) { return a.minutes > b.minutes; });
        return times;
    });
}

EyeTrackingSummary GUIDatabase::get_eye_tracking_stats(int days) {
    return run([&](Database& db) { return figures::eye_tracking_totals(db, days); });
}

std::int64_t GUIDatabase::get_sessions_count(const std::optional<std::string>& for_date) {
    // The default date is read on the calling thread before the unit runs, so it is the caller's
    // today.
    const std::string date = for_date ? *for_date : clock::today();
    return run([&](Database& db) {
        // Counts the completed sessions on that date, looking at no more than the newest 200
        // sessions.
        return figures::completed_on_date(db, date, 1, SESSIONS_COUNT_SESSIONS);
    });
}

// Pass-throughs ------------------------------------------------------------------------

std::optional<PartStats> GUIDatabase::get_part_stats(std::int64_t card_id, std::int64_t part_index,
                                                     std::int64_t total_parts) {
    // Read-only pass-throughs go through run and announce no change.
    return run([&](Database& db) { return db.get_part_stats(card_id, part_index, total_parts); });
}

std::vector<PartStats> GUIDatabase::get_all_part_stats_for_card(std::int64_t card_id,
                                                                std::int64_t total_parts) {
    return run([&](Database& db) { return db.get_all_part_stats_for_card(card_id, total_parts); });
}

void GUIDatabase::update_part_stats(std::int64_t card_id, std::int64_t part_index,
                                    std::int64_t total_parts, double score) {
    // Only the Cards flag is raised, so screens that watch only Sessions or Progress do not reload
    // for a part score.
    write(DataChange::Cards,
          [&](Database& db) { db.update_part_stats(card_id, part_index, total_parts, score); });
}

std::int64_t GUIDatabase::create_mcq_history(
    const std::string& title, std::int64_t total, std::int64_t correct, std::int64_t incorrect,
    const std::optional<nlohmann::ordered_json>& questions) {
    // Question history belongs to the Progress flag, so this write reloads the screens that show
    // progress.
    return write(DataChange::Progress, [&](Database& db) {
        return db.create_mcq_history(title, total, correct, incorrect, questions);
    });
}

std::vector<McqHistory> GUIDatabase::list_mcq_history(int limit) {
    return run([&](Database& db) { return db.list_mcq_history(limit); });
}

}  // namespace kestrova
