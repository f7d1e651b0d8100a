// The blocking facade through which every screen reaches the study store. Each
// operation is one unit on the process's database thread: the caller waits for it
// and gets its result, or its error with the same message. Subjects and topics are
// addressed by name. Nothing is cached; every call reads the store afresh.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/database/records.h"
#include "gui/db/database_thread.h"
#include "gui/db/facade_records.h"
#include "gui/db/store_changes.h"

namespace kestrova {

class Database;

class GUIDatabase {
public:
    // The store at `db_path`, or at the configured default path. Not connected yet.
    explicit GUIDatabase(std::optional<std::filesystem::path> db_path = std::nullopt);
    ~GUIDatabase();
    GUIDatabase(const GUIDatabase&) = delete;
    GUIDatabase& operator=(const GUIDatabase&) = delete;

    const std::string& db_path() const { return db_path_; }

    // Told after each write, on the interface thread, what it changed.
    StoreChanges& changes() const { return *changes_; }
    // How many units this facade has run (reads and writes): tests count the
    // store's work an action costs.
    std::uint64_t call_count() const { return call_count_.load(); }

    // Life cycle -----------------------------------------------------------------
    void connect();
    void close();  // the database thread stays, idle
    void run_maintenance();

    // Subjects -------------------------------------------------------------------
    std::vector<SubjectSummary> list_subjects();
    std::optional<Subject> get_subject(std::int64_t subject_id);
    std::optional<Subject> get_subject_by_name(const std::string& name);
    // Without a colour the subject takes the first colour of the subject palette.
    std::int64_t create_subject(const std::string& name,
                                const std::optional<std::string>& color = std::nullopt,
                                std::int64_t priority = 0);
    bool update_subject(std::int64_t subject_id, const std::string& name,
                        const std::optional<std::string>& color = std::nullopt);
    void delete_subject(std::int64_t subject_id);

    // Topics ---------------------------------------------------------------------
    // Empty when no subject has that name.
    std::vector<TopicSummary> list_topics(const std::string& subject_name);
    std::optional<Topic> get_topic(std::int64_t topic_id);
    // The existing topic's id when the subject already has one of that name.
    std::int64_t create_topic(const std::string& subject_name, const std::string& topic_name);
    void delete_topic(std::int64_t topic_id);

    // Cards ----------------------------------------------------------------------
    // A name that matches nothing adds no filter.
    std::vector<Card> list_cards(const std::optional<std::string>& subject_name = std::nullopt,
                                 const std::optional<std::string>& topic_name = std::nullopt);
    std::optional<Card> get_card(std::int64_t card_id);
    // A PDF's page count, kept for its listings. What the screens show does not
    // change (whoever counted shows the count already), so no change is told.
    void set_page_count(std::int64_t card_id, std::int64_t pages);
    // The study documents ("study_text" and "pdf", or the types given) of a subject,
    // or of all subjects when the name is absent or matches none, in list_cards'
    // order, without contents.
    std::vector<CardListing> list_documents(
        const std::optional<std::string>& subject_name = std::nullopt,
        const std::vector<std::string>& card_types = STUDY_DOCUMENT_TYPES);
    // Study documents due today or never scheduled, of the whole library.
    std::int64_t count_due_documents();
    // Document counts of every subject that has cards, by subject id, in one read.
    std::map<std::int64_t, DocumentCounts> count_documents_by_subject();
    // Creates neither subject nor topic: both must exist.
    std::int64_t create_card(
        const std::string& subject_name, const std::string& topic_name, const std::string& title,
        const std::string& content = "", const std::string& card_type = "concept",
        const std::optional<std::vector<std::string>>& key_points = std::nullopt);
    void delete_card(std::int64_t card_id);

    // Counting and flashcard practice ----------------------------------------------
    // Of all cards when the name is absent or matches no subject.
    std::int64_t get_due_cards_count(const std::optional<std::string>& subject_name = std::nullopt);
    std::vector<RecallCard> get_cards_for_recall(
        const std::optional<std::string>& subject_name = std::nullopt,
        const std::optional<std::string>& topic_name = std::nullopt, bool due_only = true);
    std::vector<DeckSummary> get_deck_summaries();
    // Grades a card with SM-2 and advances the "review_cards" missions.
    void record_recall_attempt(std::int64_t card_id, int quality);
    std::vector<Card> get_study_texts(
        const std::optional<std::string>& subject_name = std::nullopt);
    std::vector<Card> get_mcq_cards(const std::optional<std::string>& subject_name = std::nullopt,
                                    const std::optional<std::string>& topic_name = std::nullopt,
                                    int limit = 10);
    std::int64_t increment_card_study_count(std::int64_t card_id);
    // The card's recall attempts, newest first, without their texts.
    std::vector<RecallHistoryEntry> get_recall_history(std::int64_t card_id);

    // Sessions -------------------------------------------------------------------
    std::int64_t create_session(const std::string& session_type,
                                std::int64_t planned_duration_minutes,
                                std::optional<std::int64_t> subject_id = std::nullopt,
                                bool eye_tracking_enabled = false);
    // Records the score and, for a completed session, advances the focus missions
    // and the streak. Steps done before a failure stay committed.
    void end_session(std::int64_t session_id, const std::string& output = "", double score = 100.0,
                     bool completed = true, std::int64_t actual_duration = 0);
    // Ends a scored study session in one unit of work: the study counts and part
    // statistics of its documents, the session row with what the focus tracker
    // measured, the focus missions, XP and the streak, and for each document its
    // recall attempt and its next reading (SM-2 on the score). A failure changes none
    // of them.
    void finish_study_session(const StudySessionOutcome& outcome);
    std::int64_t start_session(const std::optional<std::string>& subject_name = std::nullopt,
                               const std::optional<std::string>& topic_name = std::nullopt,
                               std::int64_t duration_minutes = 30,
                               const std::string& session_type = "review");
    std::int64_t create_study_session(std::int64_t card_id, std::int64_t duration_minutes = 15,
                                      bool eye_tracking = true);
    void record_eye_tracking_event(std::int64_t session_id, const std::string& event_type,
                                   const std::optional<std::string>& details = std::nullopt);

    // XP, streak and missions --------------------------------------------------------
    std::int64_t get_current_streak();
    std::int64_t get_daily_xp();
    std::int64_t get_daily_xp_goal();
    std::int64_t get_total_xp();
    void update_daily_xp_goal(std::int64_t goal);
    StreakData get_streak_data();
    std::vector<Habit> list_habits();
    void complete_manual_habit(std::int64_t habit_id);
    void update_habit_progress(const std::string& action_type, std::int64_t increment = 1);

    // Statistics over the last `days` days; completed sessions only, except the
    // eye-tracking summary --------------------------------------------------------
    AnalyticsSummary get_analytics(int days = 7);
    // Exactly `days` entries, oldest first, the last one for today.
    std::vector<DailyEntry> get_daily_stats(int days = 7);
    MinutesByDay get_activity_heatmap(int days = 180);
    std::vector<SubjectTime> get_time_by_subject(int days = 30);
    EyeTrackingSummary get_eye_tracking_stats(int days = 7);
    // Completed sessions started on the date (default today).
    std::int64_t get_sessions_count(const std::optional<std::string>& for_date = std::nullopt);

    // Pass-throughs --------------------------------------------------------------
    std::optional<PartStats> get_part_stats(std::int64_t card_id, std::int64_t part_index,
                                            std::int64_t total_parts);
    std::vector<PartStats> get_all_part_stats_for_card(std::int64_t card_id,
                                                       std::int64_t total_parts);
    void update_part_stats(std::int64_t card_id, std::int64_t part_index, std::int64_t total_parts,
                           double score);
    std::int64_t create_mcq_history(
        const std::string& title, std::int64_t total, std::int64_t correct, std::int64_t incorrect,
        const std::optional<nlohmann::ordered_json>& questions = std::nullopt);
    std::vector<McqHistory> list_mcq_history(int limit = 50);

private:
    // Runs `unit` with this facade's store as one unit on the database thread.
    template <class Unit>
    auto run(Unit unit) -> decltype(unit(std::declval<Database&>())) {
        call_count_.fetch_add(1);
        return DatabaseThread::instance().run([this, &unit] { return unit(*db_); });
    }
    // The same for a write, whose success is told as `what` changed.
    template <class Unit>
    auto write(DataChanges what, Unit unit) -> decltype(unit(std::declval<Database&>())) {
        if constexpr (std::is_void_v<decltype(unit(std::declval<Database&>()))>) {
            run(std::move(unit));
            changes_->tell(what);
        } else {
            auto result = run(std::move(unit));
            changes_->tell(what);
            return result;
        }
    }

    std::string db_path_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<StoreChanges> changes_ = std::make_unique<StoreChanges>();
    std::atomic<std::uint64_t> call_count_{0};
};

// The shared facade of the process, created on the default path and connected on
// the first call. A failed connect throws and leaves no instance behind.
GUIDatabase& get_gui_db();

}  // namespace kestrova
