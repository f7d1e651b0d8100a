// The facade's session bookkeeping, XP, streak and missions.
#include "core/clock.h"
#include "core/config.h"
#include "core/database/database.h"
#include "core/database/statement.h"
#include "core/error.h"
#include "core/learning/scheduler.h"
#include "gui/db/gui_database.h"
#include "gui/db/name_resolution.h"

namespace kestrova {
namespace {

// The streak shown to the user: a streak whose last day is before yesterday is
// broken, whatever the stored count says.
std::int64_t displayed_streak(const StreakRecord& streak) {
    if (!streak.last_study_date || *streak.last_study_date < clock::days_ago(1)) return 0;
    return streak.current_streak;
}

// Counts today towards the streak once today's XP has reached the daily goal.
void update_streak_for_today(Database& db) {
    const StreakRecord streak = db.get_streak();
    if (streak.daily_xp < streak.daily_xp_goal) return;
    const std::string today = clock::today();
    if (streak.last_study_date == today) return;
    std::int64_t current = 1;
    std::int64_t longest = streak.longest_streak;
    if (streak.last_study_date == clock::days_ago(1)) {
        current = streak.current_streak + 1;
        longest = std::max(longest, current);
    } else if (!streak.last_study_date) {
        longest = std::max<std::int64_t>(longest, 1);
    }
    db.update_streak(std::nullopt, current, longest, today, 0);
}

// The session row, then for a completed session the focus missions and the streak.
void record_session_end(Database& db, std::int64_t session_id, const std::string& output,
                        double score, bool completed, std::int64_t actual_duration,
                        std::int64_t distraction_count = 0, std::int64_t penalty_seconds = 0) {
    if (!output.empty()) db.update_session_output(session_id, output);
    db.complete_session(session_id, actual_duration, 0, 0, score, distraction_count,
                        penalty_seconds);
    if (!completed) return;
    const std::int64_t minutes = actual_duration / 60;
    if (minutes >= 1) db.update_habit_progress("focus_session_time", minutes);
    if (score >= 90.0) db.update_habit_progress("peak_focus", 1);
    update_streak_for_today(db);
}

// The kind of recall attempt a study session leaves for each of its documents.
constexpr const char* STUDY_SESSION_RECALL = "study_session";

// One studied document after a scored session: its recall attempt and, on a score
// of the model's own, the SM-2 step a flashcard takes. A document has no key points
// of its own to check the reply's lists against, so the score grades it.
void grade_studied_document(Database& db, std::int64_t card_id,
                            const StudySessionOutcome& outcome) {
    const std::optional<Card> card = db.get_card(card_id);
    if (!card) return;
    std::optional<int> quality;
    if (outcome.score_from_model) {
        const SM2Result result = sm2_algorithm(
            quality_from_score(outcome.score / 100.0), card->easiness_factor,
            static_cast<int>(card->interval_days), static_cast<int>(card->repetitions));
        db.update_card_sm2(card_id, result.easiness_factor, result.interval_days,
                           result.repetitions, result.next_review);
        quality = result.quality;
    }
    // An attempt belongs to a session; without a session row there is none to keep.
    if (!outcome.session_id) return;
    const std::int64_t attempt = db.create_recall_attempt(
        *outcome.session_id, card_id, STUDY_SESSION_RECALL, outcome.recall_text);
    // The score is already the one after any focus penalty.
    if (quality) {
        db.update_recall_score(attempt, outcome.score, outcome.recalled, outcome.missed,
                               outcome.feedback, *quality, 0.0);
    }
}

}  // namespace

// Sessions -------------------------------------------------------------------------

std::int64_t GUIDatabase::create_session(const std::string& session_type,
                                         std::int64_t planned_duration_minutes,
                                         std::optional<std::int64_t> subject_id,
                                         bool eye_tracking_enabled) {
    return write(DataChange::Sessions, [&](Database& db) {
        return db.create_session(session_type, planned_duration_minutes, subject_id, std::nullopt,
                                 eye_tracking_enabled);
    });
}

void GUIDatabase::end_session(std::int64_t session_id, const std::string& output, double score,
                              bool completed, std::int64_t actual_duration) {
    // Every step commits on its own: a failure leaves the earlier steps in place.
    write(DataChanges(DataChange::Sessions) | DataChange::Progress, [&](Database& db) {
        record_session_end(db, session_id, output, score, completed, actual_duration);
    });
}

void GUIDatabase::finish_study_session(const StudySessionOutcome& outcome) {
    write(ALL_DATA_CHANGES, [&](Database& db) {
        sql::Transaction unit(db.connection());
        for (const std::int64_t card_id : outcome.studied_card_ids) {
            db.increment_card_study_count(card_id);
        }
        if (outcome.session_id) {
            record_session_end(db, *outcome.session_id, "", outcome.score, true,
                               outcome.actual_duration_seconds, outcome.distraction_count,
                               outcome.penalty_seconds);
        }
        for (const std::int64_t card_id : outcome.studied_card_ids) {
            db.update_part_stats(card_id, 0, 1, outcome.score);
        }
        for (const std::int64_t card_id : outcome.studied_card_ids) {
            grade_studied_document(db, card_id, outcome);
        }
        unit.commit();
    });
}

std::int64_t GUIDatabase::start_session(const std::optional<std::string>& subject_name,
                                        const std::optional<std::string>& topic_name,
                                        std::int64_t duration_minutes,
                                        const std::string& session_type) {
    return write(DataChange::Sessions, [&](Database& db) {
        const CardSelection selection = resolve_card_selection(db, subject_name, topic_name);
        return db.create_session(session_type, duration_minutes, selection.subject_id,
                                 selection.topic_id, true);
    });
}

std::int64_t GUIDatabase::create_study_session(std::int64_t card_id, std::int64_t duration_minutes,
                                               bool eye_tracking) {
    return write(DataChange::Sessions, [&](Database& db) {
        const std::optional<Card> card = db.get_card(card_id);
        if (!card) throw Error("Card " + std::to_string(card_id) + " not found");
        return db.create_session("study_mode", duration_minutes, card->subject_id, card->topic_id,
                                 eye_tracking);
    });
}

void GUIDatabase::record_eye_tracking_event(std::int64_t session_id, const std::string& event_type,
                                            const std::optional<std::string>& details) {
    std::optional<nlohmann::ordered_json> gaze;
    if (details) gaze = nlohmann::ordered_json{{"details", *details}};
    write(DataChange::Sessions, [&](Database& db) {
        db.log_eye_tracking_event(session_id, event_type, std::nullopt, gaze);
    });
}

// XP, streak and missions ------------------------------------------------------------

std::int64_t GUIDatabase::get_current_streak() {
    return run([](Database& db) { return displayed_streak(db.get_streak()); });
}

std::int64_t GUIDatabase::get_daily_xp() {
    return run([](Database& db) { return db.get_streak().daily_xp; });
}

std::int64_t GUIDatabase::get_daily_xp_goal() {
    return run([](Database& db) { return db.get_streak().daily_xp_goal; });
}

std::int64_t GUIDatabase::get_total_xp() {
    return run([](Database& db) { return db.get_streak().total_xp; });
}

void GUIDatabase::update_daily_xp_goal(std::int64_t goal) {
    write(DataChange::Progress, [&](Database& db) { db.update_daily_xp_goal(goal); });
}

StreakData GUIDatabase::get_streak_data() {
    // The goal shown here is the configured one, read from the file at every call.
    const std::int64_t configured_goal = load_config().gamification.daily_xp_goal;
    return run([&](Database& db) {
        const StreakRecord streak = db.get_streak();
        StreakData data;
        data.current_streak = displayed_streak(streak);
        data.longest_streak = streak.longest_streak;
        data.total_xp = streak.total_xp;
        data.daily_xp = streak.daily_xp;
        data.daily_xp_goal = configured_goal;
        data.level = streak.level;
        data.last_study_date = streak.last_study_date;
        return data;
    });
}

std::vector<Habit> GUIDatabase::list_habits() {
    return run([](Database& db) { return db.list_habits(); });
}

void GUIDatabase::complete_manual_habit(std::int64_t habit_id) {
    write(DataChange::Progress, [&](Database& db) { db.complete_manual_habit(habit_id); });
}

void GUIDatabase::update_habit_progress(const std::string& action_type, std::int64_t increment) {
    write(DataChange::Progress,
          [&](Database& db) { db.update_habit_progress(action_type, increment); });
}

}  // namespace kestrova
