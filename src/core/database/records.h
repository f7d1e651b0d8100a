// The records the store hands out: one plain struct per kind of row, fields named
// after the columns, extra joined fields after them. Absent values are std::nullopt.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

struct Subject {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> color;
    std::int64_t priority = 0;
};

struct Topic {
    std::int64_t id = 0;
    std::int64_t subject_id = 0;
    std::string name;
    std::string subject_name;  // joined from the owning subject
};

// A card as list_cards/get_card return it: key points decoded, with its topic's and
// subject's names and the subject's id.
struct Card {
    std::int64_t id = 0;
    std::int64_t topic_id = 0;
    std::string title;
    std::string content;
    std::string card_type = "concept";
    std::vector<std::string> key_points;
    double easiness_factor = 2.5;
    std::int64_t interval_days = 0;
    std::int64_t repetitions = 0;
    std::optional<std::string> next_review;  // date
    std::optional<std::string> last_review;  // local timestamp
    std::string created_at;                  // database timestamp
    std::optional<std::string> content_hash;
    std::int64_t study_count = 0;
    std::string topic_name;
    std::string subject_name;
    std::int64_t subject_id = 0;
};

// What a list of documents shows of a card: no content and no key points, so that
// listing a library of large PDFs reads none of them.
struct CardListing {
    std::int64_t id = 0;
    std::int64_t topic_id = 0;
    std::string title;
    std::string card_type = "concept";
    std::int64_t study_count = 0;
    std::int64_t word_count = 0;             // whitespace-separated words; study texts only, else 0
    std::optional<std::int64_t> page_count;  // PDFs whose pages were counted
    // The card's schedule; a card never graded has no last review.
    double easiness_factor = 2.5;
    std::int64_t repetitions = 0;
    std::optional<std::string> next_review;  // date
    std::optional<std::string> last_review;  // local timestamp
    std::string topic_name;
    std::string subject_name;
    std::int64_t subject_id = 0;
};

// The card types study mode reads as documents, the ones a listing gives by default.
inline const std::vector<std::string> STUDY_DOCUMENT_TYPES = {"study_text", "pdf"};

// How many documents of each kind a subject holds.
struct DocumentCounts {
    std::int64_t study_text = 0;
    std::int64_t pdf = 0;
    std::int64_t mcq = 0;

    friend bool operator==(const DocumentCounts&, const DocumentCounts&) = default;
};

// A card's stored columns only (get_card_by_hash): key points as the stored text.
struct CardRow {
    std::int64_t id = 0;
    std::int64_t topic_id = 0;
    std::string title;
    std::string content;
    std::string card_type = "concept";
    std::optional<std::string> key_points;  // JSON list text as stored
    double easiness_factor = 2.5;
    std::int64_t interval_days = 0;
    std::int64_t repetitions = 0;
    std::optional<std::string> next_review;
    std::optional<std::string> last_review;
    std::string created_at;
    std::optional<std::string> content_hash;
    std::int64_t study_count = 0;
};

struct Session {
    std::int64_t id = 0;
    std::optional<std::int64_t> subject_id;
    std::optional<std::int64_t> topic_id;
    std::string session_type;
    std::string started_at;  // local timestamp
    std::int64_t planned_duration_minutes = 0;
    bool eye_tracking_enabled = false;
    bool completed = false;
    std::optional<std::string> ended_at;
    std::optional<std::int64_t> actual_duration_seconds;
    std::optional<std::int64_t> active_seconds;
    std::optional<std::int64_t> idle_seconds;
    std::optional<double> focus_percentage;
    std::int64_t distraction_count = 0;
    std::int64_t penalty_seconds = 0;
    bool output_submitted = false;
    std::optional<std::string> output_content;
    std::int64_t total_distractions = 0;
    double avg_focus_score = 0.0;
    std::int64_t total_active_seconds = 0;
    // Joined names; absent when the session has no subject or topic (and always
    // absent in get_sessions_with_eye_tracking, which reads the session columns only).
    std::optional<std::string> subject_name;
    std::optional<std::string> topic_name;
};

// The running session: the session's columns where the running row does not have
// the same column; `id` is the running row's (always 1), `started_at` and
// `penalty_seconds` are the running row's, the session's own id is `session_id`.
struct ActiveSession : Session {
    std::int64_t session_id = 0;
    std::string timer_end_at;  // local timestamp of the planned end
};

struct RecallAttempt {
    std::int64_t id = 0;
    std::int64_t session_id = 0;
    std::int64_t card_id = 0;
    std::string recall_type;
    std::string user_response;
    std::optional<double> score;
    std::vector<std::string> key_points_recalled;
    std::vector<std::string> key_points_missed;
    std::optional<std::string> ai_feedback;
    std::optional<std::int64_t> quality_rating;
    std::optional<double> focus_penalty;
    std::optional<double> final_adjusted_score;
    std::string created_at;
};

// What the history of a card's recalls shows of one attempt, without its texts.
struct RecallHistoryEntry {
    std::int64_t id = 0;
    std::string created_at;       // database timestamp (UTC)
    std::optional<double> score;  // none when the attempt was not scored
    std::vector<std::string> key_points_missed;
};

struct BlockedItem {
    std::int64_t id = 0;
    std::string item_type;
    std::string item_value;
    bool active = true;
};

struct ScheduleEntry {
    std::int64_t id = 0;
    std::optional<std::int64_t> subject_id;
    std::optional<std::int64_t> topic_id;
    std::string scheduled_at;  // local timestamp
    std::int64_t duration_minutes = 0;
    std::string session_type;
    bool completed = false;
    bool missed = false;
    std::int64_t escalation_level = 0;
    std::optional<std::string> subject_name;
    std::optional<std::string> topic_name;
};

struct Calibration {
    std::string profile_name;
    double screen_center_x = 0.0;
    double screen_center_y = 0.0;
    double tolerance_x = 0.0;
    double tolerance_y = 0.0;
    std::string calibrated_at;  // local timestamp
};

// A streaks row; the global row has no subject_id and carries the user's XP.
struct StreakRecord {
    std::int64_t id = 0;
    std::optional<std::int64_t> subject_id;
    std::int64_t current_streak = 0;
    std::int64_t longest_streak = 0;
    std::optional<std::string> last_study_date;  // date
    std::int64_t total_xp = 0;
    std::int64_t daily_xp = 0;
    std::int64_t daily_xp_goal = 100;
    std::int64_t level = 1;
};

// A daily mission (a habits row).
struct Habit {
    std::int64_t id = 0;
    std::string name;
    std::string description;
    std::string icon;  // icon name of the icon table
    std::string action_type;
    std::int64_t target_value = 0;
    std::int64_t current_value = 0;
    bool completed = false;
    bool is_automated = false;
    std::int64_t xp_reward = 0;
    std::optional<std::string> last_reset;  // date
};

struct PartStats {
    std::int64_t card_id = 0;
    std::int64_t part_index = 0;
    std::int64_t total_parts = 0;
    std::int64_t times_studied = 0;
    double last_score = 0.0;
    double average_score = 0.0;
    double highest_score = 0.0;
    std::string last_studied_at;  // local timestamp
};

struct McqHistory {
    std::int64_t id = 0;
    std::string title;
    std::int64_t total_questions = 0;
    std::int64_t correct_answers = 0;
    std::int64_t incorrect_answers = 0;
    std::string created_at;                     // database timestamp
    std::optional<std::string> questions_json;  // JSON text of the run's questions
};

// One day of the activity heatmap: whole minutes studied and completed sessions.
struct ActivityDay {
    std::int64_t minutes = 0;
    std::int64_t sessions = 0;
};

using ActivityHeatmap = std::map<std::string, ActivityDay>;  // date text -> day

// Review counts of one topic or subject. `new_` stands for the key "new", which
// C++ reserves.
struct DeckCounts {
    std::int64_t new_ = 0;
    std::int64_t learn = 0;
    std::int64_t due = 0;

    friend bool operator==(const DeckCounts&, const DeckCounts&) = default;
};

// Focus figures of the eye-tracking sessions of a period (get_eye_tracking_stats).
struct EyeTrackingSummary {
    double avg_focus = 100.0;
    std::int64_t total_distractions = 0;
    double penalty_minutes = 0.0;
};

}  // namespace kestrova
