// The learning engine: SM-2 scheduling, grades from recall results, the exam
// planner, the review order of due cards and the content hash. Pure functions; the
// caller stores what they return.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/records.h"

namespace kestrova {

// The result of one SM-2 update.
struct SM2Result {
    double easiness_factor = 2.5;  // never below 1.3
    int interval_days = 0;
    int repetitions = 0;
    std::string next_review;  // date: today plus interval_days
    int quality = 0;          // the grade used, clamped to 0..5
};

inline constexpr double MIN_EASINESS = 1.3;
// The longest wait between two reviews: a hundred years.
inline constexpr int MAX_INTERVAL_DAYS = 36500;

SM2Result sm2_algorithm(int quality, double easiness = 2.5, int interval = 0, int repetitions = 0);

// Grade 0..5 for a score between 0.0 and 1.0.
int quality_from_score(double score);

// Grade 0..5 from how many of the key points were recalled.
int suggest_quality_from_recall(int key_points_total, int key_points_recalled,
                                bool had_difficulty = false);

// A topic handed to the exam planner.
struct PlannerTopic {
    std::int64_t id = 0;
    std::optional<std::string> name;
    std::optional<double> priority;
};

// One planned session of the exam planner.
struct PlannerEntry {
    std::int64_t topic_id = 0;
    std::string topic_name;
    std::string scheduled_date;  // date
    std::string session_type;    // "initial" or "review"
    int duration_minutes = 0;
};

// Lays out learning and review sessions from today up to the exam date (a date
// text "YYYY-MM-DD"; throws kestrova::Error for another form).
std::vector<PlannerEntry> calculate_study_schedule(const std::string& exam_date,
                                                   const std::vector<PlannerTopic>& topics,
                                                   double hours_per_day = 2.0,
                                                   int session_minutes = 30);

// Whole days from a review date (a date text, or a text that begins with one) to
// today: positive when late, 0 today, negative ahead; nullopt without a date or for a
// text that holds none.
std::optional<long> days_overdue(const std::optional<std::string>& next_review);
// The same against a given day, for callers that ask about many cards at once.
std::optional<long> days_overdue(const std::optional<std::string>& next_review,
                                 std::chrono::sys_days today);

// The cards in review order: most overdue first (never scheduled, or scheduled on no
// readable date, before all), then lower easiness, then fewer repetitions; equal
// keys keep their order.
std::vector<Card> get_due_cards_priority(std::vector<Card> cards);
// Document listings in the same order.
std::vector<CardListing> get_due_cards_priority(std::vector<CardListing> listings);

// SHA-256 of the UTF-8 text as 64 lowercase hex digits; empty text gives "".
std::string calculate_content_hash(const std::string& text);

}  // namespace kestrova
