// The records the interface database facade hands to the screens, beside the
// store's own records (core/database/records.h) that it passes on unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/database/records.h"

namespace kestrova {

// A subject with how much it holds (list_subjects).
struct SubjectSummary {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> color;
    std::int64_t priority = 0;
    std::int64_t topics_count = 0;
    std::int64_t cards_count = 0;
};

// A topic with its number of cards (list_topics).
struct TopicSummary {
    std::int64_t id = 0;
    std::string name;
    std::int64_t subject_id = 0;
    std::int64_t cards_count = 0;
};

// What flashcard practice needs of a card (get_cards_for_recall).
struct RecallCard {
    std::int64_t id = 0;
    std::string title;
    std::string content;
    std::string card_type;
    std::vector<std::string> key_points;
    double easiness = 2.5;
    std::int64_t interval = 0;
    std::int64_t repetitions = 0;
};

struct TopicDeck : DeckCounts {
    std::int64_t id = 0;
    std::string name;
};

// One subject's deck: its totals and its topics by name (get_deck_summaries).
struct DeckSummary : DeckCounts {
    std::int64_t id = 0;
    std::string name;
    std::vector<TopicDeck> topics;
};

// XP and streak figures (get_streak_data).
struct StreakData {
    std::int64_t current_streak = 0;  // as displayed
    std::int64_t longest_streak = 0;
    std::int64_t total_xp = 0;
    std::int64_t daily_xp = 0;
    std::int64_t daily_xp_goal = 100;  // from the configuration
    std::int64_t level = 1;
    std::optional<std::string> last_study_date;
};

// Study totals of a period (get_analytics).
struct AnalyticsSummary {
    double total_minutes = 0.0;
    std::int64_t total_sessions = 0;
    std::int64_t cards_reviewed = 0;
    double avg_score = 0.0;
};

// One calendar day of get_daily_stats.
struct DailyEntry {
    std::string day;  // date
    std::int64_t sessions = 0;
    double minutes = 0.0;
};

// Study time of one subject (get_time_by_subject).
struct SubjectTime {
    std::string name;
    double minutes = 0.0;
};

// Minutes studied per date text (get_activity_heatmap); days without study are absent.
using MinutesByDay = std::map<std::string, double>;

// What a scored study session leaves behind (finish_study_session).
struct StudySessionOutcome {
    std::optional<std::int64_t> session_id;  // none when its row could not be made
    double score = 0;
    std::int64_t actual_duration_seconds = 0;
    std::int64_t distraction_count = 0;  // as the focus tracker counted them
    std::int64_t penalty_seconds = 0;
    std::vector<std::int64_t> studied_card_ids;
    // What the scoring made of the recall; each studied document keeps it as a recall
    // attempt and is graded on the score.
    std::string recall_text;
    std::vector<std::string> recalled;
    std::vector<std::string> missed;
    std::string feedback;
    // False when the score is the service's stand-in for a reply it could not read:
    // the attempts keep the recall unscored and no document is graded.
    bool score_from_model = true;
};

}  // namespace kestrova
