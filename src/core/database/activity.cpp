// The block list, planned sessions, eye-tracking events, calibration profiles and
// the notification log.
#include <sqlite3.h>

#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/database/value_forms.h"

namespace kestrova {
namespace {

using sql::Row;
using sql::Statement;
using sql::Transaction;

// Reads the eleven columns in the same order as list_schedule's SELECT, since each Row accessor
// takes the next column. The two names are optional because the LEFT JOINs give NULL when a
// session has no subject or topic, or when its row no longer exists.
ScheduleEntry read_schedule(Row row) {
    ScheduleEntry entry;
    entry.id = row.int64();
    entry.subject_id = row.opt_int64();
    entry.topic_id = row.opt_int64();
    entry.scheduled_at = row.text();
    entry.duration_minutes = row.int64();
    entry.session_type = row.text();
    entry.completed = row.boolean();
    entry.missed = row.boolean();
    entry.escalation_level = row.int64();
    entry.subject_name = row.opt_text();
    entry.topic_name = row.opt_text();
    return entry;
}

}  // namespace

// Block list -------------------------------------------------------------------

std::int64_t Database::add_blocked_item(const std::string& item_type,
                                        const std::string& item_value) {
    sqlite3* db = connection();
    // The new row's id is read inside the transaction, straight after the insert and before
    // commit.
    Transaction transaction(db);
    // Every new item starts active; list_blocked_items(true) returns only active items.
    Statement(db, "INSERT INTO blocked_items (item_type, item_value, active) VALUES (?, ?, TRUE)")
        .bind(item_type, item_value)
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

std::vector<BlockedItem> Database::list_blocked_items(bool active_only) {
    Statement statement(connection(),
                        active_only ? "SELECT id, item_type, item_value, active FROM blocked_items "
                                      "WHERE active = TRUE ORDER BY id"
                                    : "SELECT id, item_type, item_value, active FROM blocked_items "
                                      "ORDER BY id");
    std::vector<BlockedItem> items;
    while (statement.step()) {
        Row row(statement);
        BlockedItem item;
        item.id = row.int64();
        item.item_type = row.text();
        item.item_value = row.text();
        item.active = row.boolean();
        items.push_back(std::move(item));
    }
    return items;
}

bool Database::remove_blocked_item(std::int64_t item_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "DELETE FROM blocked_items WHERE id = ?").bind(item_id).run();
    // changes() counts the rows the DELETE removed, so an unknown id gives false instead of an
    // error.
    const bool deleted = sql::changes(db) > 0;
    transaction.commit();
    return deleted;
}

// Planned sessions ---------------------------------------------------------------

std::int64_t Database::create_schedule(clock::TimePoint scheduled_at, std::int64_t duration_minutes,
                                       const std::string& session_type,
                                       std::optional<std::int64_t> subject_id,
                                       std::optional<std::int64_t> topic_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db,
              "INSERT INTO schedule (subject_id, topic_id, scheduled_at, duration_minutes, "
              "session_type) VALUES (?, ?, ?, ?, ?)")
        .bind(subject_id, topic_id, clock::local_timestamp(scheduled_at), duration_minutes,
              session_type)
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

// With upcoming_only, only sessions from now up to days_ahead days later that are neither
// completed nor missed are listed; otherwise every session is listed.
std::vector<ScheduleEntry> Database::list_schedule(bool upcoming_only, int days_ahead) {
    std::string query =
        "SELECT sc.id, sc.subject_id, sc.topic_id, sc.scheduled_at, sc.duration_minutes, "
        "sc.session_type, sc.completed, sc.missed, sc.escalation_level, sub.name, top.name "
        "FROM schedule sc LEFT JOIN subjects sub ON sub.id = sc.subject_id "
        "LEFT JOIN topics top ON top.id = sc.topic_id";
    // This clause adds two placeholders, which are bound below under the same condition, so the
    // two ifs must stay in step.
    if (upcoming_only) {
        query +=
            " WHERE sc.scheduled_at BETWEEN ? AND ? AND sc.completed = FALSE "
            "AND sc.missed = FALSE";
    }
    // Ordering by id as well keeps sessions planned for the same moment in a stable order.
    query += " ORDER BY sc.scheduled_at ASC, sc.id ASC";
    Statement statement(connection(), query);
    if (upcoming_only) {
        const clock::TimePoint now = clock::now();
        // BETWEEN includes both ends, and SQLite compares the values as text. For example,
        // days_ahead 7 covers now through exactly seven days later.
        statement.bind(db_values::utc_timestamp(now),
                       db_values::utc_timestamp(now + std::chrono::days(days_ahead)));
    }
    std::vector<ScheduleEntry> entries;
    while (statement.step()) entries.push_back(read_schedule(Row(statement)));
    return entries;
}

void Database::mark_schedule_completed(std::int64_t schedule_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // An unknown id matches no row and is passed over without an error; the same holds for
    // mark_schedule_missed and update_escalation_level.
    Statement(db, "UPDATE schedule SET completed = TRUE WHERE id = ?").bind(schedule_id).run();
    transaction.commit();
}

void Database::mark_schedule_missed(std::int64_t schedule_id) {
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db, "UPDATE schedule SET missed = TRUE WHERE id = ?").bind(schedule_id).run();
    transaction.commit();
}

void Database::update_escalation_level(std::int64_t schedule_id, std::int64_t level) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // The level is stored as given, with no range check here.
    Statement(db, "UPDATE schedule SET escalation_level = ? WHERE id = ?")
        .bind(level, schedule_id)
        .run();
    transaction.commit();
}

// Eye tracking and calibration -------------------------------------------------

void Database::log_eye_tracking_event(std::int64_t session_id, const std::string& event_type,
                                      std::optional<double> duration_seconds,
                                      const std::optional<nlohmann::ordered_json>& gaze_direction) {
    std::optional<std::string> gaze;
    // An absent, null or empty gaze value is stored as SQL NULL rather than as "{}" or "[]".
    if (gaze_direction && !gaze_direction->is_null() && !gaze_direction->empty()) {
        // An indent of -1 gives compact single-line JSON, and `replace` turns invalid UTF-8 into a
        // replacement character instead of throwing.
        gaze = gaze_direction->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement(db,
              "INSERT INTO eye_tracking_events (session_id, event_type, duration_seconds, "
              "gaze_direction, timestamp) VALUES (?, ?, ?, ?, ?)")
        .bind(session_id, event_type, duration_seconds, gaze, db_values::utc_timestamp())
        .run();
    transaction.commit();
}

void Database::save_calibration(const std::string& profile_name, double screen_center_x,
                                double screen_center_y, double tolerance_x, double tolerance_y) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // INSERT OR REPLACE makes saving a profile again replace the row it conflicts with under the
    // table's unique constraints, instead of failing.
    Statement(db,
              "INSERT OR REPLACE INTO eye_calibration (profile_name, screen_center_x, "
              "screen_center_y, tolerance_x, tolerance_y, calibrated_at) "
              "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(profile_name, screen_center_x, screen_center_y, tolerance_x, tolerance_y,
              clock::local_timestamp())
        .run();
    transaction.commit();
}

std::optional<Calibration> Database::get_calibration(const std::string& profile_name) {
    Statement statement(connection(),
                        "SELECT profile_name, screen_center_x, screen_center_y, tolerance_x, "
                        "tolerance_y, calibrated_at FROM eye_calibration WHERE profile_name = ?");
    statement.bind(profile_name);
    // Only the first matching row is read.
    if (!statement.step()) return std::nullopt;
    Row row(statement);
    Calibration calibration;
    calibration.profile_name = row.text();
    calibration.screen_center_x = row.real();
    calibration.screen_center_y = row.real();
    calibration.tolerance_x = row.real();
    calibration.tolerance_y = row.real();
    calibration.calibrated_at = row.text();
    return calibration;
}

int Database::prune_eye_tracking_events(int days) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // Events older than window_start(days) are deleted; the comparison is strict, so an event
    // exactly at the cutoff is kept.
    Statement(db, "DELETE FROM eye_tracking_events WHERE timestamp < ?")
        .bind(db_values::window_start(days))
        .run();
    // Read before commit, while changes() still refers to this DELETE.
    const int deleted = sql::changes(db);
    transaction.commit();
    return deleted;
}

// Notifications ------------------------------------------------------------------

std::int64_t Database::log_notification(const std::string& notification_type,
                                        const std::string& recipient, const std::string& subject,
                                        const std::string& body, const std::string& status) {
    sqlite3* db = connection();
    Transaction transaction(db);
    // All five values are stored as given; the new notification's id is returned.
    Statement(db,
              "INSERT INTO notifications (notification_type, recipient, subject, body, status) "
              "VALUES (?, ?, ?, ?, ?)")
        .bind(notification_type, recipient, subject, body, status)
        .run();
    const std::int64_t id = sql::last_insert_id(db);
    transaction.commit();
    return id;
}

}  // namespace kestrova
