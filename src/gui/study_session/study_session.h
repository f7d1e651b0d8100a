// One study session from start to result, without any widget: the documents are
// read for the first half of the duration, the recall is written in the second
// half (holding the peek key shows the documents again at a cost in points), then
// the AI service scores it and the result lands in the store in one unit of work.
// The session owns the monotonic clock, the material and scoring jobs and the focus
// tracker with its camera; the screens and the window observe it through signals
// and drive it through the commands below.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ai/ai_error.h"
#include "core/ai/recall_score_result.h"
#include "core/config.h"
#include "gui/study_session/focus_tracker.h"
#include "gui/study_session/session_arithmetic.h"
#include "gui/study_session/session_document.h"

namespace kestrova {

class BackgroundJob;
class GUIDatabase;
class JobStop;

// What the user chose on the selection page, with the documents' contents.
struct StudyPlan {
    std::vector<SessionDocument> documents;
    int duration_minutes = 30;
    std::optional<std::int64_t> text_limit;  // characters of material; none keeps all
    bool eye_tracking = false;
    int camera_index = 0;
    bool mirror_camera = true;
    EyeTrackConfig eyetrack;
};

// How a session ended and what the results page shows.
struct StudyResult {
    enum class Outcome { Scored, Failed, Cancelled };
    Outcome outcome = Outcome::Cancelled;
    double score = 0;
    int points = 0;
    std::int64_t reading_seconds = 0;
    std::optional<int> focus_percent;  // none when the session was not tracked
    std::vector<std::string> recalled;
    std::vector<std::string> missed;
    std::string feedback;
    // Why the scoring failed: the kind for the user, the service's text for the details.
    AiFailure failure = AiFailure::NoAnswer;
    QString error;
};

class StudySession : public QObject {
    Q_OBJECT
public:
    enum class Phase { Idle, Reading, Recall, Scoring, Results };
    Q_ENUM(Phase)
    using Clock = std::chrono::steady_clock;
    using MaterialWork = std::function<QString(const std::vector<SessionDocument>&,
                                               std::optional<std::int64_t>, const JobStop&)>;
    // Throws AiError when the service gives no score; any other error counts as no answer.
    using ScoreWork =
        std::function<RecallScoreResult(const QString& material, const QString& recall)>;

    // Without a store the session runs but keeps nothing.
    explicit StudySession(GUIDatabase* db, QObject* parent = nullptr);
    ~StudySession() override;

    // Commands. Each returns whether the current phase takes it; one it does not
    // take changes nothing and sends nothing.
    bool start(StudyPlan plan);
    bool end_reading();
    bool peek_start();
    bool peek_stop();
    // Scores the recall drafted so far (or `recall`, which replaces the draft).
    bool submit();
    bool submit(const QString& recall);
    bool cancel();
    // Leaves the results page.
    bool dismiss();

    // The recall as the user writes it; the clock submits it when time is up.
    void set_recall_draft(const QString& text) { recall_ = text; }
    // A maximised window earns points; the screen reports the window's state.
    void set_window_maximized(bool maximized) { maximized_ = maximized; }
    // One second of the clock (the session's timer calls it).
    void tick();
    // The focus tracker saw the user look away too long.
    void record_distraction();

    // Replaceable so that tests decide when the work ends and what it returns.
    void set_clock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }
    void set_material_work(MaterialWork work) { material_work_ = std::move(work); }
    void set_score_work(ScoreWork work) { score_work_ = std::move(work); }

    Phase phase() const { return phase_; }
    // Reading, recall or scoring: the window is held and the camera in use.
    bool active() const;
    std::optional<std::int64_t> session_id() const { return session_id_; }
    const std::vector<SessionDocument>& documents() const { return plan_.documents; }
    std::optional<std::int64_t> text_limit() const { return plan_.text_limit; }
    std::int64_t elapsed_seconds() const;
    std::int64_t total_seconds() const { return total_seconds_; }
    std::int64_t reading_seconds() const { return reading_seconds_; }
    bool material_ready() const { return material_ready_; }
    const QString& material() const { return material_; }
    const QString& recall_draft() const { return recall_; }
    bool peeking() const { return peek_started_.has_value(); }
    std::int64_t peek_seconds() const { return peek_seconds_; }
    bool tracked() const { return plan_.eye_tracking; }
    FocusTracker& tracker() { return tracker_; }
    QTimer& timer() { return timer_; }

Q_SIGNALS:
    void phase_changed(kestrova::StudySession::Phase phase);
    // Every second of the reading and recall phases.
    void ticked(std::int64_t elapsed_seconds, std::int64_t remaining_seconds);
    void focus_changed(bool focused);
    void focus_stats_changed(const kestrova::FocusStats& stats);
    void distraction();
    void peek_changed(bool peeking);
    // Sent before the phase moves to Results.
    void result_ready(const kestrova::StudyResult& result);
    // A write to the store failed; what the user has lost is named in `what`.
    void store_failed(const QString& what, const QString& error);

private:
    void set_phase(Phase phase);
    void start_material_job();
    void start_score_job();
    void on_material(QString material);
    void on_score(const RecallScoreResult& reply);
    void on_score_error(AiFailure failure, const QString& message);
    void to_results(const StudyResult& result);
    void end_peek();
    // Stops the clock, the jobs and the camera: nothing runs after the session.
    void stop_everything();
    // `score_from_model`: false when the service stood in for an unreadable reply,
    // and the documents are then not graded.
    void save(const StudyResult& result, bool score_from_model);
    std::optional<FocusStats> focus_figures() const;
    // What the figures' distractions cost under the plan's penalty mode.
    study::DistractionPenalty distraction_penalty(const std::optional<FocusStats>& figures) const;

    GUIDatabase* db_;
    std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };
    MaterialWork material_work_;
    ScoreWork score_work_;
    QTimer timer_;
    FocusTracker tracker_;

    Phase phase_ = Phase::Idle;
    StudyPlan plan_;
    std::optional<std::int64_t> session_id_;
    std::optional<Clock::time_point> start_time_;
    std::int64_t total_seconds_ = 0;
    std::int64_t reading_seconds_ = 0;
    QString material_;
    bool material_ready_ = false;
    QString recall_;
    bool maximized_ = false;
    std::optional<Clock::time_point> peek_started_;
    std::int64_t peek_seconds_ = 0;
    QPointer<BackgroundJob> material_job_;
    QPointer<BackgroundJob> score_job_;
};

// "reading", "recall", "scoring", "results", or "selection" for a session not running.
QString study_phase_name(StudySession::Phase phase);

}  // namespace kestrova

Q_DECLARE_METATYPE(kestrova::StudyResult)
