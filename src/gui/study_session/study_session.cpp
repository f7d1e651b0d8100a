/*
 * Drives one study session through Idle, Reading, Recall, Scoring and Results. start opens the
 * store's row, starts the material job and, when tracked, the camera; the one-second timer moves
 * Reading to Recall at half time and submits at full time. Scoring needs both the submit and the
 * finished material, and whichever comes last starts the score job, whose reply becomes a
 * StudyResult that is saved in one write and shown through to_results. Every way out of a running
 * session passes through stop_everything, and a reply that arrives after the phase has left
 * Scoring is ignored.
 */
#include "gui/study_session/study_session.h"

#include <cmath>

#include "core/ai/ai_reviewer.h"
#include "core/console.h"
#include "gui/db/gui_database.h"
#include "gui/kit/background_job.h"
#include "gui/study_session/session_arithmetic.h"
#include "gui/study_session/study_material.h"

namespace kestrova {

namespace {

// The card title handed to score_recall for every study session.
const std::string STUDY_CARD_TITLE = "Study Session";

void print_error(const char* prefix, const std::exception& e) {
    console::print(console::Category::Study, prefix, e.what());
}

// The score, or why there is none: the kind of failure travels beside its text.
struct ScoreAttempt {
    std::optional<RecallScoreResult> result;
    // Stays NoAnswer when a plain std::exception is caught; it is read only when result is empty.
    AiFailure failure = AiFailure::NoAnswer;
    QString error;
};

// Runs on the job's thread. Catching here turns every exception into a value, so the delivery
// callback always gets either a result or a failure kind with its text.
ScoreAttempt attempt_scoring(const StudySession::ScoreWork& work, const QString& material,
                             const QString& recall) {
    ScoreAttempt attempt;
    try {
        attempt.result = work(material, recall);
    } catch (const AiError& e) {
        attempt.failure = e.kind();
        attempt.error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        attempt.error = QString::fromUtf8(e.what());
    }
    return attempt;
}

}  // namespace

// Idle falls through to the return after the switch, which also covers any value outside the enum.
QString study_phase_name(StudySession::Phase phase) {
    switch (phase) {
        case StudySession::Phase::Reading:
            return QStringLiteral("reading");
        case StudySession::Phase::Recall:
            return QStringLiteral("recall");
        case StudySession::Phase::Scoring:
            return QStringLiteral("scoring");
        case StudySession::Phase::Results:
            return QStringLiteral("results");
        case StudySession::Phase::Idle:
            break;
    }
    return QStringLiteral("selection");
}

// The default material work is build_study_material, and the default score work converts both
// texts to std::string for score_recall; tests swap either through the setters.
StudySession::StudySession(GUIDatabase* db, QObject* parent)
    : QObject(parent),
      db_(db),
      material_work_(build_study_material),
      score_work_([](const QString& material, const QString& recall) {
          return score_recall(material.toStdString(), recall.toStdString(), STUDY_CARD_TITLE);
      }) {
    // Registered so that StudyResult can travel through queued signal connections.
    qRegisterMetaType<StudyResult>("kestrova::StudyResult");
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &StudySession::tick);
    // Forwarded only while the session is active, so a tracker event after the session has ended
    // reaches no screen.
    connect(&tracker_, &FocusTracker::focus_lost, this, [this] {
        if (active()) Q_EMIT focus_changed(false);
    });
    connect(&tracker_, &FocusTracker::focus_restored, this, [this] {
        if (active()) Q_EMIT focus_changed(true);
    });
    connect(&tracker_, &FocusTracker::distraction_detected, this,
            &StudySession::record_distraction);
}

// The jobs are children and stop with the session; the camera goes with the tracker.
StudySession::~StudySession() { timer_.stop(); }

bool StudySession::active() const {
    return phase_ == Phase::Reading || phase_ == Phase::Recall || phase_ == Phase::Scoring;
}

void StudySession::set_phase(Phase phase) {
    phase_ = phase;
    Q_EMIT phase_changed(phase);
}

// 0 before the first start; a clock that returns an earlier point also gives 0 rather than a
// negative count.
std::int64_t StudySession::elapsed_seconds() const {
    if (!start_time_) return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock_() - *start_time_);
    return std::max<std::int64_t>(0, elapsed.count());
}

// Commands ---------------------------------------------------------------------------

bool StudySession::start(StudyPlan plan) {
    // Only from Idle, so a session in Results must be dismissed first; a plan without documents is
    // refused.
    if (phase_ != Phase::Idle || plan.documents.empty()) return false;
    plan_ = std::move(plan);
    // At least one minute: a plan of 0 minutes becomes 1, so total_seconds_ is 60 and reading ends
    // at 30.
    plan_.duration_minutes = std::max(1, plan_.duration_minutes);
    // Gaze tracking switched off in the settings: the session runs without the camera.
    plan_.eye_tracking = plan_.eye_tracking && plan_.eyetrack.enabled;
    total_seconds_ = static_cast<std::int64_t>(plan_.duration_minutes) * 60;
    reading_seconds_ = 0;
    // The same object serves one session after another, so every figure of the previous one is
    // cleared here.
    material_.clear();
    material_ready_ = false;
    recall_.clear();
    peek_started_.reset();
    peek_seconds_ = 0;
    session_id_.reset();
    if (db_) {
        std::vector<CardListing> listings;
        for (const SessionDocument& document : plan_.documents) {
            listings.push_back(document.listing);
        }
        try {
            // If this throws, session_id_ stays empty and the session still runs, but no
            // distraction is stored and save passes an empty id.
            session_id_ = db_->create_session("study", plan_.duration_minutes,
                                              study::common_subject(listings), plan_.eye_tracking);
        } catch (const std::exception& e) {
            print_error("Error creating session: ", e);
        }
    }
    // Started now so that extraction overlaps the reading phase.
    start_material_job();
    if (plan_.eye_tracking) {
        tracker_.configure(plan_.eyetrack);
        tracker_.start(plan_.camera_index, plan_.mirror_camera);
    }
    start_time_ = clock_();
    timer_.start();
    // Set last, so observers of phase_changed find the plan, the clock and the session id already
    // in place.
    set_phase(Phase::Reading);
    return true;
}

bool StudySession::end_reading() {
    if (phase_ != Phase::Reading) return false;
    // Recorded whether the user or the clock ends the reading.
    reading_seconds_ = elapsed_seconds();
    set_phase(Phase::Recall);
    return true;
}

bool StudySession::peek_start() {
    // Refused while already peeking, so a second press cannot restart the peek and drop the time
    // already held.
    if (phase_ != Phase::Recall || peeking()) return false;
    peek_started_ = clock_();
    Q_EMIT peek_changed(true);
    return true;
}

bool StudySession::peek_stop() {
    if (phase_ != Phase::Recall || !peeking()) return false;
    end_peek();
    return true;
}

// Every whole second held costs a point; a peek still held when the recall page is
// left ends with it and counts.
void StudySession::end_peek() {
    if (!peek_started_) return;
    // duration_cast truncates, so a peek held for 2.9 seconds adds 2.
    const auto held = std::chrono::duration_cast<std::chrono::seconds>(clock_() - *peek_started_);
    peek_seconds_ += std::max<std::int64_t>(0, held.count());
    peek_started_.reset();
    Q_EMIT peek_changed(false);
}

bool StudySession::submit(const QString& recall) {
    if (phase_ != Phase::Recall) return false;
    recall_ = recall;
    return submit();
}

bool StudySession::submit() {
    if (phase_ != Phase::Recall) return false;
    // Stopped first so that a later tick cannot submit again; the held peek is then counted before
    // scoring.
    timer_.stop();
    end_peek();
    set_phase(Phase::Scoring);
    // The material may still be extracted; scoring starts the moment it is complete.
    if (material_ready_) start_score_job();
    return true;
}

bool StudySession::cancel() {
    switch (phase_) {
        case Phase::Reading:
            // Cancelling while reading goes straight back to Idle: no results page and nothing
            // saved.
            stop_everything();
            set_phase(Phase::Idle);
            return true;
        case Phase::Recall:
        case Phase::Scoring: {
            // A score still on its way is no longer wanted: nothing of it is shown or saved.
            end_peek();
            StudyResult result;
            result.outcome = StudyResult::Outcome::Cancelled;
            // No save here; to_results abandons a score job still running.
            to_results(result);
            return true;
        }
        case Phase::Idle:
        case Phase::Results:
            return false;
    }
    return false;
}

bool StudySession::dismiss() {
    if (phase_ != Phase::Results) return false;
    set_phase(Phase::Idle);
    return true;
}

// The clock ------------------------------------------------------------------------------

void StudySession::tick() {
    // Scoring and the other phases ignore ticks.
    if (phase_ != Phase::Reading && phase_ != Phase::Recall) return;
    const std::int64_t elapsed = elapsed_seconds();
    Q_EMIT ticked(elapsed, std::max<std::int64_t>(0, total_seconds_ - elapsed));
    if (const std::optional<FocusStats> figures = focus_figures()) {
        Q_EMIT focus_stats_changed(*figures);
    }
    // Half time: a 30-minute session has total_seconds_ 1800, so reading ends once 900 seconds
    // have passed; totals are whole minutes, so the half is exact.
    if (phase_ == Phase::Reading && elapsed >= total_seconds_ / 2) {
        end_reading();
    } else if (phase_ == Phase::Recall && elapsed >= total_seconds_) {
        // submit stops the timer, so this happens once.
        submit();
    }
}

std::optional<FocusStats> StudySession::focus_figures() const {
    // No figures when the session is not tracked or the tracker has not measured yet; then there
    // is no focus percent and no penalty.
    if (!plan_.eye_tracking || !tracker_.measured()) return std::nullopt;
    return tracker_.stats();
}

study::DistractionPenalty StudySession::distraction_penalty(
    const std::optional<FocusStats>& figures) const {
    if (!figures) return {};
    return study::distraction_penalty(plan_.eyetrack, figures->total_distractions);
}

void StudySession::record_distraction() {
    // A distraction reported after the session has ended is dropped.
    if (!active()) return;
    // Each distraction is kept with the session, so its row counts them all.
    if (db_ && session_id_) {
        try {
            db_->record_eye_tracking_event(*session_id_, "distraction");
        } catch (const std::exception& e) {
            print_error("Error recording a distraction: ", e);
        }
    }
    Q_EMIT distraction();
}

// Jobs -------------------------------------------------------------------------------------

void StudySession::start_material_job() {
    // A job left from an earlier session is abandoned so its result cannot become this session's
    // material.
    if (material_job_) material_job_->abandon();
    material_job_ = BackgroundJob::start(
        this,
        [work = material_work_, documents = plan_.documents,
         limit = plan_.text_limit](const JobStop& stop) { return work(documents, limit, stop); },
        [this](JobResult<QString> result) { on_material(result.value.value_or(QString())); });
}

void StudySession::on_material(QString material) {
    if (material_job_) material_job_->abandon();
    material_ = std::move(material);
    material_ready_ = true;
    // score_job_ is checked so that the score job starts only once when submit came first.
    if (phase_ == Phase::Scoring && !score_job_) start_score_job();
}

void StudySession::start_score_job() {
    score_job_ = BackgroundJob::start(
        this,
        [work = score_work_, material = material_, recall = recall_](const JobStop&) {
            return attempt_scoring(work, material, recall);
        },
        [this](JobResult<ScoreAttempt> delivered) {
            // A job that delivered no attempt becomes a NoAnswer failure carrying the job's error
            // text.
            const ScoreAttempt attempt = delivered.value.value_or(
                ScoreAttempt{std::nullopt, AiFailure::NoAnswer, delivered.error});
            if (attempt.result) {
                on_score(*attempt.result);
            } else {
                on_score_error(attempt.failure, attempt.error);
            }
        });
}

void StudySession::on_score(const RecallScoreResult& reply) {
    // A reply arriving after a cancel finds another phase and is ignored.
    if (phase_ != Phase::Scoring) return;
    StudyResult result;
    result.outcome = StudyResult::Outcome::Scored;
    // A non-finite score becomes 0 so that the points and the store get a number.
    result.score = std::isfinite(reply.score()) ? reply.score() : 0.0;
    const std::optional<FocusStats> figures = focus_figures();
    if (figures) result.focus_percent = figures->focus_percent;
    // maximized_ is read as it stands when the reply arrives.
    result.points = study::session_points(result.score, maximized_, peek_seconds_,
                                          distraction_penalty(figures));
    result.recalled = reply.recalled();
    result.missed = reply.missed();
    result.feedback = reply.feedback();
    // Only a scored session is saved, and before to_results, so a store_failed signal precedes
    // result_ready.
    save(result, reply.score_from_model);
    to_results(result);
}

void StudySession::on_score_error(AiFailure failure, const QString& message) {
    if (phase_ != Phase::Scoring) return;
    StudyResult result;
    // A call stopped on purpose is the user's cancel, not a failure of the service.
    result.outcome = failure == AiFailure::Cancelled ? StudyResult::Outcome::Cancelled
                                                     : StudyResult::Outcome::Failed;
    result.failure = failure;
    result.error = message;
    to_results(result);
}

void StudySession::save(const StudyResult& result, bool score_from_model) {
    if (!db_) return;
    // The whole result lands together or not at all.
    StudySessionOutcome outcome;
    outcome.session_id = session_id_;
    outcome.score = result.score;
    // Measured at save time, so it includes the time spent scoring.
    outcome.actual_duration_seconds = elapsed_seconds();
    if (const std::optional<FocusStats> figures = focus_figures()) {
        outcome.distraction_count = figures->total_distractions;
        outcome.penalty_seconds = distraction_penalty(figures).seconds;
    }
    for (const SessionDocument& document : plan_.documents) {
        outcome.studied_card_ids.push_back(document.listing.id);
    }
    // What was written and what the scoring made of it stays with each document.
    outcome.recall_text = recall_.toStdString();
    outcome.recalled = result.recalled;
    outcome.missed = result.missed;
    outcome.feedback = result.feedback;
    outcome.score_from_model = score_from_model;
    try {
        db_->finish_study_session(outcome);
    } catch (const std::exception& e) {
        // The result is still shown; the user learns through store_failed that it was not kept.
        print_error("Error saving session result: ", e);
        Q_EMIT store_failed(QStringLiteral("The result of this session"),
                            QString::fromUtf8(e.what()));
    }
}

void StudySession::to_results(const StudyResult& result) {
    // reading_seconds is filled in here so that every outcome, cancelled and failed included,
    // carries it.
    StudyResult shown = result;
    shown.reading_seconds = reading_seconds_;
    stop_everything();
    Q_EMIT result_ready(shown);
    set_phase(Phase::Results);
}

// Calling it twice does no more: end_peek returns without a peek, and a null job pointer is
// skipped.
void StudySession::stop_everything() {
    timer_.stop();
    end_peek();
    if (material_job_) material_job_->abandon();
    if (score_job_) score_job_->abandon();
    // The camera is free again before anyone hears that the session is over.
    tracker_.stop();
}

}  // namespace kestrova
