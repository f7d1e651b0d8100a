// Sessions, the running-session row and recall attempts.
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

// The session columns, in the order read_session_columns reads them.
#define KESTROVA_SESSION_COLUMNS                                                        \
    "s.id, s.subject_id, s.topic_id, s.session_type, s.started_at, "                    \
    "s.planned_duration_minutes, s.eye_tracking_enabled, s.completed, s.ended_at, "     \
    "s.actual_duration_seconds, s.active_seconds, s.idle_seconds, s.focus_percentage, " \
    "s.distraction_count, s.penalty_seconds, s.output_submitted, s.output_content, "    \
    "s.total_distractions, s.avg_focus_score, s.total_active_seconds"

// Left joins keep sessions whose subject or topic is null or has no matching row; their names come
// back null and read as nullopt.
#define KESTROVA_SESSION_NAMES_JOIN                    \
    " LEFT JOIN subjects sub ON sub.id = s.subject_id" \
    " LEFT JOIN topics top ON top.id = s.topic_id"

// The session columns followed by the two joined names, the layout read_named_session reads;
// callers append their WHERE clause to this text.
constexpr const char* SESSION_SELECT =
    "SELECT " KESTROVA_SESSION_COLUMNS
    ", sub.name, top.name FROM sessions s" KESTROVA_SESSION_NAMES_JOIN;

// Reads the twenty columns in the order of KESTROVA_SESSION_COLUMNS, advancing the Row's cursor,
// so any change to that macro must be made here too. It leaves the cursor just past the last
// session column, where callers read their joined names, and it fills a Session reference so the
// ActiveSession read can reuse it.
void read_session_columns(Row& row, Session& session) {
    session.id = row.int64();
    session.subject_id = row.opt_int64();
    session.topic_id = row.opt_int64();
    session.session_type = row.text();
    session.started_at = row.text();
    session.planned_duration_minutes = row.int64();
    session.eye_tracking_enabled = row.boolean();
    session.completed = row.boolean();
    session.ended_at = row.opt_text();
    session.actual_duration_seconds = row.opt_int64();
    session.active_seconds = row.opt_int64();
    session.idle_seconds = row.opt_int64();
    session.focus_percentage = row.opt_real();
    session.distraction_count = row.int64();
    session.penalty_seconds = row.int64();
    session.output_submitted = row.boolean();
    session.output_content = row.opt_text();
    session.total_distractions = row.int64();
    session.avg_focus_score = row.real();
    session.total_active_seconds = row.int64();
}

Session read_named_session(Row row) {
    Session session;
    read_session_columns(row, session);
    session.subject_name = row.opt_text();
    session.topic_name = row.opt_text();
    return session;
}

// The column order matches the SELECT in get_recall_attempts; the two key-point lists are stored
// as JSON text and decoded here.
RecallAttempt read_attempt(Row row) {
    RecallAttempt attempt;
    attempt.id = row.int64();
    attempt.session_id = row.int64();
    attempt.card_id = row.int64();
    attempt.recall_type = row.text();
    attempt.user_response = row.text();
    attempt.score = row.opt_real();
    attempt.key_points_recalled = db_values::decode_json_list(row.opt_view());
    attempt.key_points_missed = db_values::decode_json_list(row.opt_view());
    attempt.ai_feedback = row.opt_text();
    attempt.quality_rating = row.opt_int64();
    attempt.focus_penalty = row.opt_real();
    attempt.final_adjusted_score = row.opt_real();
    attempt.created_at = row.text();
    return attempt;
}

}  // namespace

// Sessions ---------------------------------------------------------------------

std::int64_t Database::create_session(const std::string& session_type,
                                      std::int64_t planned_duration_minutes,
                                      std::optional<std::int64_t> subject_id,
                                      std::optional<std::int64_t> topic_id,
                                      bool eye_tracking_enabled) {
    sqlite3* db = connection();
    std::int64_t session_id = 0;
    {
        // The first transaction commits the session row; last_insert_id is read inside it, before
        // commit, so the id belongs to this insert.
        Transaction transaction(db);
        Statement(db,
                  "INSERT INTO sessions (subject_id, topic_id, session_type, started_at, "
                  "planned_duration_minutes, eye_tracking_enabled) VALUES (?, ?, ?, ?, ?, ?)")
            .bind(subject_id, topic_id, session_type, clock::local_timestamp(),
                  planned_duration_minutes, eye_tracking_enabled)
            .run();
        session_id = sql::last_insert_id(db);
        transaction.commit();
    }
    // The running row is a second step: a session that was running before loses it.
    const clock::TimePoint started = clock::now();
    // The timer end is the start plus the planned minutes: a 25-minute session started at 10:00:00
    // ends at 10:25:00. The sessions row took its own started_at from a separate clock read, so
    // the two start texts can differ slightly.
    const clock::TimePoint planned_end = started + std::chrono::minutes(planned_duration_minutes);
    Transaction transaction(db);
    // The fixed id 1 with INSERT OR REPLACE keeps at most one running row and resets its penalty
    // to 0.
    Statement(db,
              "INSERT OR REPLACE INTO active_session (id, session_id, started_at, timer_end_at, "
              "penalty_seconds) VALUES (1, ?, ?, ?, 0)")
        .bind(session_id, clock::local_timestamp(started), clock::local_timestamp(planned_end))
        .run();
    transaction.commit();
    return session_id;
}

std::optional<Session> Database::get_session(std::int64_t session_id) {
    Statement statement(connection(), std::string(SESSION_SELECT) + " WHERE s.id = ?");
    statement.bind(session_id);
    if (!statement.step()) return std::nullopt;
    return read_named_session(Row(statement));
}

std::optional<ActiveSession> Database::get_active_session() {
    // The inner join together with completed = 0 means that a running row whose session is
    // completed or missing yields nullopt.
    Statement statement(connection(),
                        "SELECT a.id, a.session_id, a.started_at, a.timer_end_at, "
                        "a.penalty_seconds, " KESTROVA_SESSION_COLUMNS
                        ", sub.name, top.name FROM active_session a"
                        " JOIN sessions s ON s.id = a.session_id" KESTROVA_SESSION_NAMES_JOIN
                        " WHERE a.id = 1 AND s.completed = 0");
    if (!statement.step()) return std::nullopt;
    Row row(statement);
    ActiveSession active;
    // The first five columns belong to the running row; they go into locals because
    // read_session_columns then overwrites id, started_at and penalty_seconds.
    const std::int64_t running_id = row.int64();
    active.session_id = row.int64();
    const std::string running_started = row.text();
    active.timer_end_at = row.text();
    const std::int64_t running_penalty = row.int64();
    read_session_columns(row, active);
    active.subject_name = row.opt_text();
    active.topic_name = row.opt_text();
    // Where both rows have a column, the running row's value is the one shown.
    active.id = running_id;
    active.started_at = running_started;
    active.penalty_seconds = running_penalty;
    return active;
}

void Database::update_session_output(std::int64_t session_id, const std::string& output) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // An id that matches no row makes this update change nothing.
    Statement(db, "UPDATE sessions SET output_submitted = TRUE, output_content = ? WHERE id = ?")
        .bind(output, session_id)
        .run();
    transaction.commit();
}

void Database::complete_session(std::int64_t session_id, std::int64_t actual_duration_seconds,
                                std::int64_t active_seconds, std::int64_t idle_seconds,
                                std::optional<double> focus_percentage,
                                std::int64_t distraction_count, std::int64_t penalty_seconds) {
    sqlite3* db = connection();
    // The event count and the update run in one transaction, so both see the same state.
    Transaction transaction(db);
    // Logged distraction events are the better count; the caller's figure stands in
    // only when none were logged.
    const std::int64_t logged =
        sql::query_int(db,
                       "SELECT COUNT(*) FROM eye_tracking_events "
                       "WHERE session_id = ? AND event_type = 'distraction'",
                       session_id)
            .value_or(0);
    // With 3 logged events and a caller figure of 5 the total is 3; with none logged it is 5.
    // distraction_count still stores the caller's figure.
    const std::int64_t total_distractions = logged != 0 ? logged : distraction_count;
    // A missing or zero focus figure stores 100 as the average score, while focus_percentage keeps
    // the caller's null or 0.
    const double avg_focus =
        (!focus_percentage || *focus_percentage == 0.0) ? 100.0 : *focus_percentage;

    Statement(db,
              "UPDATE sessions SET completed = TRUE, ended_at = ?, actual_duration_seconds = ?, "
              "active_seconds = ?, idle_seconds = ?, focus_percentage = ?, distraction_count = ?, "
              "penalty_seconds = ?, total_distractions = ?, avg_focus_score = ?, "
              "total_active_seconds = ? WHERE id = ?")
        .bind(clock::local_timestamp(), actual_duration_seconds, active_seconds, idle_seconds,
              focus_percentage, distraction_count, penalty_seconds, total_distractions, avg_focus,
              active_seconds, session_id)
        .run();
    // The running row is removed whichever session it points to, in the same transaction as the
    // update, so both changes commit together.
    sql::exec(db, "DELETE FROM active_session WHERE id = 1");
    transaction.commit();
}

void Database::add_session_penalty(std::int64_t session_id, std::int64_t penalty_seconds) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // The penalty adds to the running row only, and only while that row points to this session;
    // complete_session stores its own penalty_seconds argument on the session.
    Statement(db,
              "UPDATE active_session SET penalty_seconds = penalty_seconds + ? "
              "WHERE id = 1 AND session_id = ?")
        .bind(penalty_seconds, session_id)
        .run();
    transaction.commit();
}

std::vector<Session> Database::list_sessions(std::optional<std::int64_t> subject_id,
                                             std::optional<int> days, int limit) {
    // Starting with WHERE 1 lets each optional filter be appended with AND.
    std::string query = std::string(SESSION_SELECT) + " WHERE 1";
    if (subject_id) query += " AND s.subject_id = ?";
    if (days) query += " AND s.started_at >= ?";
    query += " ORDER BY s.started_at DESC, s.id DESC LIMIT ?";
    Statement statement(connection(), query);
    // Placeholders are numbered in the order their filters were appended: with days alone, the
    // window start binds at 1 and the limit at 2.
    int index = 0;
    if (subject_id) statement.bind_at(++index, *subject_id);
    if (days) statement.bind_at(++index, db_values::window_start(*days));
    statement.bind_at(++index, limit);

    std::vector<Session> sessions;
    while (statement.step()) sessions.push_back(read_named_session(Row(statement)));
    return sessions;
}

std::vector<Session> Database::get_sessions_with_eye_tracking(int days) {
    // No names are joined, so subject_name and topic_name stay nullopt; no limit applies.
    Statement statement(connection(), "SELECT " KESTROVA_SESSION_COLUMNS
                                      " FROM sessions s "
                                      "WHERE s.eye_tracking_enabled = TRUE AND s.started_at >= ? "
                                      "ORDER BY s.started_at DESC, s.id DESC");
    statement.bind(db_values::window_start(days));
    std::vector<Session> sessions;
    while (statement.step()) {
        Row row(statement);
        Session session;
        read_session_columns(row, session);
        sessions.push_back(std::move(session));
    }
    return sessions;
}

// Recall attempts ----------------------------------------------------------------

std::int64_t Database::create_recall_attempt(std::int64_t session_id, std::int64_t card_id,
                                             const std::string& recall_type,
                                             const std::string& user_response) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // created_at takes a UTC timestamp from db_values, unlike the local timestamps of sessions.
    Statement(db,
              "INSERT INTO recall_attempts (session_id, card_id, recall_type, user_response, "
              "created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(session_id, card_id, recall_type, user_response, db_values::utc_timestamp())
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

void Database::update_recall_score(std::int64_t attempt_id, double score,
                                   const std::vector<std::string>& key_points_recalled,
                                   const std::vector<std::string>& key_points_missed,
                                   const std::string& ai_feedback, std::int64_t quality_rating,
                                   double focus_penalty) {
    // The score is reduced by focus_penalty percent and floored at 0: a score of 80 with a penalty
    // of 25 gives 60, and a penalty above 100 gives 0.
    const double final_score = std::max(0.0, score * (1.0 - focus_penalty / 100.0));
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db,
              "UPDATE recall_attempts SET score = ?, key_points_recalled = ?, "
              "key_points_missed = ?, ai_feedback = ?, quality_rating = ?, focus_penalty = ?, "
              "final_adjusted_score = ? WHERE id = ?")
        .bind(score, db_values::json_list(key_points_recalled),
              db_values::json_list(key_points_missed), ai_feedback, quality_rating, focus_penalty,
              final_score, attempt_id)
        .run();
    transaction.commit();
}

std::vector<RecallAttempt> Database::get_recall_attempts(std::optional<std::int64_t> card_id,
                                                         std::optional<std::int64_t> session_id) {
    // Newest first; id breaks ties between attempts created at the same time.
    std::string query =
        "SELECT id, session_id, card_id, recall_type, user_response, score, key_points_recalled, "
        "key_points_missed, ai_feedback, quality_rating, focus_penalty, final_adjusted_score, "
        "created_at FROM recall_attempts WHERE 1";
    if (card_id) query += " AND card_id = ?";
    if (session_id) query += " AND session_id = ?";
    query += " ORDER BY created_at DESC, id DESC";
    Statement statement(connection(), query);
    int index = 0;
    if (card_id) statement.bind_at(++index, *card_id);
    if (session_id) statement.bind_at(++index, *session_id);

    std::vector<RecallAttempt> attempts;
    while (statement.step()) attempts.push_back(read_attempt(Row(statement)));
    return attempts;
}

// Only four columns are read, so the response and feedback texts never leave the store.
std::vector<RecallHistoryEntry> Database::get_recall_history(std::int64_t card_id) {
    Statement statement(connection(),
                        "SELECT id, created_at, score, key_points_missed FROM recall_attempts "
                        "WHERE card_id = ? ORDER BY created_at DESC, id DESC");
    statement.bind(card_id);
    std::vector<RecallHistoryEntry> history;
    while (statement.step()) {
        Row row(statement);
        RecallHistoryEntry& entry = history.emplace_back();
        entry.id = row.int64();
        entry.created_at = row.text();
        entry.score = row.opt_real();
        entry.key_points_missed = db_values::decode_json_list(row.opt_view());
    }
    return history;
}

}  // namespace kestrova
