// XP and streak counters, study-time totals, per-part results, daily missions and
// the multiple-choice history.
#include <algorithm>

#include <sqlite3.h>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/database/value_forms.h"

namespace kestrova {
namespace {

using sql::Row;
using sql::Statement;
using sql::Transaction;

// The column order here is the order read_streak reads them in, because each Row call takes the
// next column; adding, removing or reordering a column means changing both together.
constexpr const char* STREAK_SELECT =
    "SELECT id, subject_id, current_streak, longest_streak, last_study_date, total_xp, "
    "daily_xp, daily_xp_goal, level FROM streaks";

// The row of a subject, or the global row for no subject: always the first one.
constexpr const char* STREAK_ROW_ID =
    "(SELECT id FROM streaks WHERE subject_id IS ? ORDER BY id LIMIT 1)";

// Fills a StreakRecord from one row of STREAK_SELECT. subject_id and last_study_date are read as
// optionals because the global row has no subject and a new row has no study date.
StreakRecord read_streak(Row row) {
    StreakRecord streak;
    streak.id = row.int64();
    streak.subject_id = row.opt_int64();
    streak.current_streak = row.int64();
    streak.longest_streak = row.int64();
    streak.last_study_date = row.opt_text();
    streak.total_xp = row.int64();
    streak.daily_xp = row.int64();
    streak.daily_xp_goal = row.int64();
    streak.level = row.int64();
    return streak;
}

// The columns are listed in the order read_part_stats consumes them; keep the two in step.
constexpr const char* PART_STATS_SELECT =
    "SELECT card_id, part_index, total_parts, times_studied, last_score, average_score, "
    "highest_score, last_studied_at FROM part_study_stats";

PartStats read_part_stats(Row row) {
    PartStats stats;
    stats.card_id = row.int64();
    stats.part_index = row.int64();
    stats.total_parts = row.int64();
    stats.times_studied = row.int64();
    stats.last_score = row.real();
    stats.average_score = row.real();
    stats.highest_score = row.real();
    stats.last_studied_at = row.text();
    return stats;
}

// The columns are read in list_habits' SELECT order; completed and is_automated are stored as
// integers and read as booleans.
Habit read_habit(Row row) {
    Habit habit;
    habit.id = row.int64();
    habit.name = row.text();
    habit.description = row.text();
    habit.icon = row.text();
    habit.action_type = row.text();
    habit.target_value = row.int64();
    habit.current_value = row.int64();
    habit.completed = row.boolean();
    habit.is_automated = row.boolean();
    habit.xp_reward = row.int64();
    habit.last_reset = row.opt_text();
    return habit;
}

}  // namespace

// Streaks and XP -----------------------------------------------------------------

StreakRecord Database::get_streak(std::optional<std::int64_t> subject_id) {
    sqlite3* db = connection();
    // The lookup and the insert share one transaction, so a subject never ends up with a row
    // inserted between a failed lookup and this call's insert.
    Transaction transaction(db);
    Statement statement(db,
                        std::string(STREAK_SELECT) + " WHERE subject_id IS ? ORDER BY id LIMIT 1");
    // The query matches with IS rather than =, so an empty subject_id binds NULL and finds the
    // global row; with = a NULL would match nothing.
    statement.bind(subject_id);
    if (statement.step()) {
        StreakRecord streak = read_streak(Row(statement));
        transaction.commit();
        return streak;
    }
    // With no row yet, one is inserted with the table's defaults. The returned record carries only
    // id and subject_id from this call; its other fields are StreakRecord's own defaults and are
    // not read back from the new row.
    Statement(db, "INSERT INTO streaks (subject_id) VALUES (?)").bind(subject_id).run();
    StreakRecord streak;
    streak.id = sql::last_insert_id(db);
    streak.subject_id = subject_id;
    transaction.commit();
    return streak;
}

namespace {

// XP may be paid before anything has read the streak: the row is made then, so that
// nothing paid is dropped.
void ensure_streak_row(sqlite3* db, std::optional<std::int64_t> subject_id) {
    // Inserts only when no row for this subject exists yet (NOT EXISTS), so repeated calls add at
    // most one row. The same value is bound twice, once for each placeholder.
    Statement(db,
              "INSERT INTO streaks (subject_id) SELECT ? WHERE NOT EXISTS "
              "(SELECT 1 FROM streaks WHERE subject_id IS ?)")
        .bind(subject_id, subject_id)
        .run();
}

}  // namespace

// Adds the amount to both the total and today's XP of the global row. For example, with total 100
// and daily 30, adding 20 gives 120 and 50.
void Database::add_xp(std::int64_t amount) {
    sqlite3* db = connection();
    Transaction transaction(db);
    ensure_streak_row(db, std::nullopt);
    // STREAK_ROW_ID is bound to nullopt, so only the first global row is updated, even if several
    // rows have a NULL subject.
    Statement(db, std::string("UPDATE streaks SET total_xp = total_xp + ?, daily_xp = daily_xp + ? "
                              "WHERE id = ") +
                      STREAK_ROW_ID)
        .bind(amount, amount, std::nullopt)
        .run();
    transaction.commit();
}

// Overwrites the streak fields and adds xp_to_add to the row's total. With subject 7 and 15 XP,
// the subject's total rises by 15 and its daily XP by 0.
void Database::update_streak(std::optional<std::int64_t> subject_id, std::int64_t current_streak,
                             std::int64_t longest_streak,
                             const std::optional<std::string>& last_study_date,
                             std::int64_t xp_to_add) {
    // Today's XP belongs to the global row only.
    const std::int64_t daily_xp_to_add = subject_id ? 0 : xp_to_add;
    sqlite3* db = connection();
    Transaction transaction(db);
    ensure_streak_row(db, subject_id);
    // The sixth bound value fills STREAK_ROW_ID's placeholder and picks the row that
    // ensure_streak_row guaranteed.
    Statement(db, std::string("UPDATE streaks SET current_streak = ?, longest_streak = ?, "
                              "last_study_date = ?, total_xp = total_xp + ?, "
                              "daily_xp = daily_xp + ? WHERE id = ") +
                      STREAK_ROW_ID)
        .bind(current_streak, longest_streak, last_study_date, xp_to_add, daily_xp_to_add,
              subject_id)
        .run();
    transaction.commit();
}

void Database::update_daily_xp_goal(std::int64_t goal) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // get_streak creates the global row when it is missing, so the new goal always lands on a row.
    const StreakRecord global = get_streak();
    Statement(db, "UPDATE streaks SET daily_xp_goal = ? WHERE id = ?").bind(goal, global.id).run();
    transaction.commit();
}

// Study time -------------------------------------------------------------------

std::int64_t Database::get_total_study_time(std::optional<int> days,
                                            std::optional<std::int64_t> subject_id) {
    // COALESCE makes the sum 0 rather than NULL when no completed session matches.
    std::string query =
        "SELECT COALESCE(SUM(actual_duration_seconds), 0) FROM sessions WHERE completed = TRUE";
    if (days) query += " AND started_at >= ?";
    if (subject_id) query += " AND subject_id = ?";
    Statement statement(connection(), query);
    int index = 0;
    // Values are bound in the order their conditions were appended, and index follows that order.
    // The cutoff from window_start is compared with started_at.
    if (days) statement.bind_at(++index, db_values::window_start(*days));
    if (subject_id) statement.bind_at(++index, *subject_id);
    // An aggregate without GROUP BY always yields exactly one row, so the result of step is not
    // checked.
    statement.step();
    return Row(statement).int64();
}

ActivityHeatmap Database::get_activity_heatmap() {
    // The first ten characters of started_at serve as the day key, and completed sessions are
    // summed per key in ascending order.
    Statement statement(connection(),
                        "SELECT substr(started_at, 1, 10) AS day, "
                        "COALESCE(SUM(actual_duration_seconds), 0), COUNT(*) FROM sessions "
                        "WHERE completed = TRUE GROUP BY day ORDER BY day");
    ActivityHeatmap heatmap;
    while (statement.step()) {
        Row row(statement);
        const std::string day = row.text();
        const std::int64_t seconds = row.int64();
        // For example, 125 seconds gives 2 minutes, and -61 seconds gives -((61 + 59) / 60) = -2.
        ActivityDay entry;
        // Whole minutes, rounded down (also for a negative total, which never occurs).
        entry.minutes = seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
        entry.sessions = row.int64();
        // GROUP BY yields each day once, so this assignment never overwrites an earlier entry.
        heatmap[day] = entry;
    }
    return heatmap;
}

// Part statistics ----------------------------------------------------------------

std::optional<PartStats> Database::get_part_stats(std::int64_t card_id, std::int64_t part_index,
                                                  std::int64_t total_parts) {
    // A row is identified by card, part index and part count together; the same card split into a
    // different number of parts keeps separate statistics.
    Statement statement(connection(), std::string(PART_STATS_SELECT) +
                                          " WHERE card_id = ? AND part_index = ? AND "
                                          "total_parts = ?");
    statement.bind(card_id, part_index, total_parts);
    if (!statement.step()) return std::nullopt;
    return read_part_stats(Row(statement));
}

std::vector<PartStats> Database::get_all_part_stats_for_card(std::int64_t card_id,
                                                             std::int64_t total_parts) {
    // Only parts recorded under this part count are returned, in part order; parts never studied
    // have no entry.
    Statement statement(connection(), std::string(PART_STATS_SELECT) +
                                          " WHERE card_id = ? AND total_parts = ? "
                                          "ORDER BY part_index ASC");
    statement.bind(card_id, total_parts);
    std::vector<PartStats> all;
    while (statement.step()) all.push_back(read_part_stats(Row(statement)));
    return all;
}

void Database::update_part_stats(std::int64_t card_id, std::int64_t part_index,
                                 std::int64_t total_parts, double score) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement existing(db,
                       "SELECT times_studied, average_score, highest_score FROM part_study_stats "
                       "WHERE card_id = ? AND part_index = ? AND total_parts = ?");
    existing.bind(card_id, part_index, total_parts);
    // Stamps the entry with local time, while the multiple-choice history stamps its entries in
    // UTC.
    const std::string now = clock::local_timestamp();
    // The running mean is recomputed from the stored mean and count. With 3 earlier attempts
    // averaging 60 and a score of 80, the new mean is (180 + 80) / 4 = 65. A NULL average or
    // highest score counts as 0.
    if (existing.step()) {
        Row row(existing);
        const std::int64_t old_times = row.int64();
        const double old_average = row.opt_real().value_or(0.0);
        const double old_highest = row.opt_real().value_or(0.0);
        const std::int64_t times = old_times + 1;
        const double average =
            (old_average * static_cast<double>(old_times) + score) / static_cast<double>(times);
        Statement(db,
                  "UPDATE part_study_stats SET times_studied = ?, last_score = ?, "
                  "average_score = ?, highest_score = ?, last_studied_at = ? "
                  "WHERE card_id = ? AND part_index = ? AND total_parts = ?")
            .bind(times, score, average, std::max(old_highest, score), now, card_id, part_index,
                  total_parts)
            .run();
    } else {
        // The first attempt sets the last, average and highest scores all to this score, with
        // times_studied at 1.
        Statement(db,
                  "INSERT INTO part_study_stats (card_id, part_index, total_parts, times_studied, "
                  "last_score, average_score, highest_score, last_studied_at) "
                  "VALUES (?, ?, ?, 1, ?, ?, ?, ?)")
            .bind(card_id, part_index, total_parts, score, score, score, now)
            .run();
    }
    transaction.commit();
}

// Missions -------------------------------------------------------------------------

std::vector<Habit> Database::list_habits() {
    Statement statement(connection(),
                        "SELECT id, name, description, icon, action_type, target_value, "
                        "current_value, completed, is_automated, xp_reward, last_reset "
                        "FROM habits ORDER BY id");
    std::vector<Habit> habits;
    while (statement.step()) habits.push_back(read_habit(Row(statement)));
    return habits;
}

void Database::update_habit_progress(const std::string& action_type, std::int64_t increment) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // The missions this step completes pay their reward; those already complete
    // stay complete and pay nothing again.
    std::vector<std::int64_t> rewards;
    {
        // The rewards are collected before the update, because the update sets completed. Only
        // automated missions of this action that are still incomplete and that this increment
        // brings to their target are included.
        Statement completing(db,
                             "SELECT xp_reward FROM habits WHERE is_automated = 1 AND "
                             "action_type = ? AND completed = 0 AND current_value + ? >= "
                             "target_value ORDER BY id");
        completing.bind(action_type, increment);
        while (completing.step()) rewards.push_back(Row(completing).int64());
    }
    // ?1 is reused for the increment. SQLite evaluates every SET expression against the row as it
    // was before the update, so completed is tested against the old value. For example, with
    // target 5, current 3 and increment 4, the value becomes 5 and completed becomes 1, and the
    // reward was collected once above.
    Statement(db,
              "UPDATE habits SET current_value = MIN(target_value, current_value + ?1), "
              "completed = CASE WHEN current_value + ?1 >= target_value THEN 1 ELSE 0 END "
              "WHERE is_automated = 1 AND action_type = ?2")
        .bind(increment, action_type)
        .run();
    // Each reward goes through add_xp inside this transaction, so it raises both the global total
    // and today's XP, and it commits only together with the mission update.
    for (const std::int64_t reward : rewards) add_xp(reward);
    transaction.commit();
}

void Database::complete_manual_habit(std::int64_t habit_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // Completes the mission by id whether or not it is automated, and pays no XP.
    Statement(db, "UPDATE habits SET current_value = target_value, completed = 1 WHERE id = ?")
        .bind(habit_id)
        .run();
    transaction.commit();
}

void Database::reset_daily_progress(const std::string& today) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // Resets every mission, automated or manual. Only the global row's daily XP is cleared,
    // because update_streak adds daily XP to that row alone.
    Statement(db, "UPDATE habits SET current_value = 0, completed = 0, last_reset = ?")
        .bind(today)
        .run();
    sql::exec(db, "UPDATE streaks SET daily_xp = 0 WHERE subject_id IS NULL");
    transaction.commit();
}

// Multiple-choice history ----------------------------------------------------------

std::int64_t Database::create_mcq_history(const std::string& title, std::int64_t total,
                                          std::int64_t correct, std::int64_t incorrect,
                                          const std::optional<nlohmann::ordered_json>& questions) {
    std::optional<std::string> questions_json;
    // Questions are stored only when they are present, not null and not empty; otherwise the
    // column gets NULL. The dump is compact, and invalid UTF-8 is replaced instead of throwing.
    if (questions && !questions->is_null() && !questions->empty()) {
        questions_json = questions->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    sqlite3* db = connection();
    Transaction transaction(db);
    // created_at is set explicitly to a UTC timestamp rather than left to the column default.
    Statement(db,
              "INSERT INTO mcq_history (title, total_questions, correct_answers, "
              "incorrect_answers, questions_json, created_at) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(title, total, correct, incorrect, questions_json, db_values::utc_timestamp())
        .run();
    // The id is read on the same connection right after the insert and before the commit, so it is
    // this row's id.
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

std::vector<McqHistory> Database::list_mcq_history(int limit) {
    Statement statement(connection(),
                        "SELECT id, title, total_questions, correct_answers, incorrect_answers, "
                        "created_at, questions_json FROM mcq_history "
                        "ORDER BY created_at DESC, id DESC LIMIT ?");
    statement.bind(limit);
    std::vector<McqHistory> history;
    while (statement.step()) {
        Row row(statement);
        McqHistory entry;
        entry.id = row.int64();
        entry.title = row.text();
        entry.total_questions = row.int64();
        entry.correct_answers = row.int64();
        entry.incorrect_answers = row.int64();
        entry.created_at = row.text();
        // questions_json stays empty for entries stored without questions.
        entry.questions_json = row.opt_text();
        history.push_back(std::move(entry));
    }
    return history;
}

}  // namespace kestrova
