// The data store: one SQLite connection to kestrova.db and every operation on the
// study data. Used from one thread only (the facade's database thread). Every write
// commits before it returns; a failing operation leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/config.h"
#include "core/database/records.h"

struct sqlite3;

namespace kestrova {

// The text of the error raised by every operation while no connection is open.
inline constexpr const char* NOT_CONNECTED_MESSAGE =
    "Database not connected. Call connect() first.";

// The schema version the migrations bring every file to.
inline constexpr int SCHEMA_VERSION = 4;

class Database {
public:
    explicit Database(std::filesystem::path db_path = get_db_path());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Life cycle ---------------------------------------------------------------
    void connect();  // folder, legacy takeover, schema script, migrations
    void close();    // safe to call twice
    bool is_connected() const { return conn_ != nullptr; }
    const std::filesystem::path& db_path() const { return db_path_; }

    // The open connection; throws NOT_CONNECTED_MESSAGE when there is none.
    sqlite3* connection() const;

    // Subjects ---------------------------------------------------------------
    std::int64_t create_subject(const std::string& name,
                                const std::optional<std::string>& color = std::nullopt,
                                std::int64_t priority = 0);
    std::optional<Subject> get_subject(std::int64_t subject_id);
    std::optional<Subject> get_subject_by_name(const std::string& name);
    std::vector<Subject> list_subjects();
    bool update_subject(std::int64_t subject_id, const std::string& name,
                        const std::optional<std::string>& color);
    bool delete_subject(std::int64_t subject_id);

    // Topics -----------------------------------------------------------------
    std::int64_t create_topic(std::int64_t subject_id, const std::string& name);
    std::optional<Topic> get_topic(std::int64_t topic_id);
    std::optional<Topic> get_topic_by_name(std::int64_t subject_id, const std::string& name);
    std::vector<Topic> list_topics(std::optional<std::int64_t> subject_id = std::nullopt);
    bool delete_topic(std::int64_t topic_id);

    // Cards ------------------------------------------------------------------
    std::int64_t create_card(
        std::int64_t topic_id, const std::string& title, const std::string& content,
        const std::string& card_type = "concept",
        const std::optional<std::vector<std::string>>& key_points = std::nullopt);
    std::optional<Card> get_card(std::int64_t card_id);
    // Keeps a PDF card's page count for its listings; no effect on another card.
    void set_page_count(std::int64_t card_id, std::int64_t pages);
    // Ids of 0 count as not given; a given topic wins over a subject.
    std::vector<Card> list_cards(std::optional<std::int64_t> topic_id = std::nullopt,
                                 std::optional<std::int64_t> subject_id = std::nullopt,
                                 const std::optional<std::string>& card_type = std::nullopt,
                                 bool due_only = false);
    void update_card_key_points(std::int64_t card_id, const std::vector<std::string>& key_points);
    void update_card_sm2(std::int64_t card_id, double easiness_factor, std::int64_t interval_days,
                         std::int64_t repetitions, const std::string& next_review);
    bool delete_card(std::int64_t card_id);
    std::optional<CardRow> get_card_by_hash(const std::string& content_hash);
    void update_card_hash(std::int64_t card_id, const std::string& content_hash);
    std::int64_t increment_card_study_count(std::int64_t card_id);

    // Listings: what lists and counts of documents show, never reading a content ------
    // The cards of the given types of a subject (of all subjects when absent or 0), in
    // list_cards' order, with topic and subject names; `word_count` of study texts only.
    std::vector<CardListing> list_documents(
        std::optional<std::int64_t> subject_id = std::nullopt,
        const std::vector<std::string>& card_types = STUDY_DOCUMENT_TYPES);
    // "study_text", "pdf" and "mcq" cards per subject id; subjects without any card
    // (of whatever type) are absent.
    std::map<std::int64_t, DocumentCounts> count_documents_by_subject();

    // Sessions ---------------------------------------------------------------
    std::int64_t create_session(const std::string& session_type,
                                std::int64_t planned_duration_minutes,
                                std::optional<std::int64_t> subject_id = std::nullopt,
                                std::optional<std::int64_t> topic_id = std::nullopt,
                                bool eye_tracking_enabled = false);
    std::optional<Session> get_session(std::int64_t session_id);
    std::optional<ActiveSession> get_active_session();
    void update_session_output(std::int64_t session_id, const std::string& output);
    void complete_session(std::int64_t session_id, std::int64_t actual_duration_seconds,
                          std::int64_t active_seconds = 0, std::int64_t idle_seconds = 0,
                          std::optional<double> focus_percentage = std::nullopt,
                          std::int64_t distraction_count = 0, std::int64_t penalty_seconds = 0);
    void add_session_penalty(std::int64_t session_id, std::int64_t penalty_seconds);
    std::vector<Session> list_sessions(std::optional<std::int64_t> subject_id = std::nullopt,
                                       std::optional<int> days = std::nullopt, int limit = 200);
    std::vector<Session> get_sessions_with_eye_tracking(int days = 7);

    // Recall attempts ----------------------------------------------------------
    std::int64_t create_recall_attempt(std::int64_t session_id, std::int64_t card_id,
                                       const std::string& recall_type,
                                       const std::string& user_response);
    void update_recall_score(std::int64_t attempt_id, double score,
                             const std::vector<std::string>& key_points_recalled,
                             const std::vector<std::string>& key_points_missed,
                             const std::string& ai_feedback, std::int64_t quality_rating,
                             double focus_penalty = 0.0);
    std::vector<RecallAttempt> get_recall_attempts(
        std::optional<std::int64_t> card_id = std::nullopt,
        std::optional<std::int64_t> session_id = std::nullopt);
    // A card's attempts, newest first, with what a history shows of each: no recall
    // texts or feedback, so a long history reads little.
    std::vector<RecallHistoryEntry> get_recall_history(std::int64_t card_id);

    // Block list -------------------------------------------------------------
    std::int64_t add_blocked_item(const std::string& item_type, const std::string& item_value);
    std::vector<BlockedItem> list_blocked_items(bool active_only = true);
    bool remove_blocked_item(std::int64_t item_id);

    // Planned sessions -------------------------------------------------------
    std::int64_t create_schedule(clock::TimePoint scheduled_at, std::int64_t duration_minutes,
                                 const std::string& session_type,
                                 std::optional<std::int64_t> subject_id = std::nullopt,
                                 std::optional<std::int64_t> topic_id = std::nullopt);
    std::vector<ScheduleEntry> list_schedule(bool upcoming_only = true, int days_ahead = 7);
    void mark_schedule_completed(std::int64_t schedule_id);
    void mark_schedule_missed(std::int64_t schedule_id);
    void update_escalation_level(std::int64_t schedule_id, std::int64_t level);

    // Eye tracking and calibration -------------------------------------------
    // `gaze_direction` is stored as JSON object text when given and not empty.
    void log_eye_tracking_event(
        std::int64_t session_id, const std::string& event_type,
        std::optional<double> duration_seconds = std::nullopt,
        const std::optional<nlohmann::ordered_json>& gaze_direction = std::nullopt);
    void save_calibration(const std::string& profile_name, double screen_center_x,
                          double screen_center_y, double tolerance_x, double tolerance_y);
    std::optional<Calibration> get_calibration(const std::string& profile_name = "default");
    int prune_eye_tracking_events(int days = 30);

    // Notifications ------------------------------------------------------------
    std::int64_t log_notification(const std::string& notification_type,
                                  const std::string& recipient, const std::string& subject,
                                  const std::string& body, const std::string& status = "sent");

    // Streaks and XP -------------------------------------------------------------
    // Creates the row (all defaults) when it does not exist yet.
    StreakRecord get_streak(std::optional<std::int64_t> subject_id = std::nullopt);
    void add_xp(std::int64_t amount);
    void update_streak(std::optional<std::int64_t> subject_id, std::int64_t current_streak,
                       std::int64_t longest_streak,
                       const std::optional<std::string>& last_study_date,
                       std::int64_t xp_to_add = 0);
    // Stores the daily goal on the global row, creating the row when missing.
    void update_daily_xp_goal(std::int64_t goal);

    // Study time -------------------------------------------------------------
    std::int64_t get_total_study_time(std::optional<int> days = std::nullopt,
                                      std::optional<std::int64_t> subject_id = std::nullopt);
    ActivityHeatmap get_activity_heatmap();

    // Part statistics ----------------------------------------------------------
    std::optional<PartStats> get_part_stats(std::int64_t card_id, std::int64_t part_index,
                                            std::int64_t total_parts);
    std::vector<PartStats> get_all_part_stats_for_card(std::int64_t card_id,
                                                       std::int64_t total_parts);
    void update_part_stats(std::int64_t card_id, std::int64_t part_index, std::int64_t total_parts,
                           double score);

    // Missions ---------------------------------------------------------------
    std::vector<Habit> list_habits();
    void update_habit_progress(const std::string& action_type, std::int64_t increment = 1);
    void complete_manual_habit(std::int64_t habit_id);
    // The new-day reset: every mission to 0, not completed, last reset `today`; today's
    // XP of the global row to 0. One commit.
    void reset_daily_progress(const std::string& today);

    // Multiple-choice history --------------------------------------------------
    // `questions` (a JSON list) is stored as JSON text when given and not empty.
    std::int64_t create_mcq_history(
        const std::string& title, std::int64_t total, std::int64_t correct, std::int64_t incorrect,
        const std::optional<nlohmann::ordered_json>& questions = std::nullopt);
    std::vector<McqHistory> list_mcq_history(int limit = 50);

private:
    void take_over_legacy_file();
    void run_schema_script();

    std::filesystem::path db_path_;
    sqlite3* conn_ = nullptr;
};

// Connects on construction and closes on destruction: scoped use of a Database.
class ScopedConnection {
public:
    explicit ScopedConnection(Database& db) : db_(db) { db_.connect(); }
    ~ScopedConnection() { db_.close(); }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    Database& database() { return db_; }

private:
    Database& db_;
};

// The process-wide Database on the default path, created and connected on the first
// call. The interface does not use it; it owns its instance through the facade.
Database& get_db();
// The same instance for callers outside any event loop (everything here blocks).
Database& get_db_sync();

}  // namespace kestrova
