/*
 * Wraps a camera feed and a FocusMeter: frames from the feed reach _process_frame, which gives the
 * meter the looking decision and landmarks with the current clock time and re-emits the frame
 * together with the events the meter reports. configure sets the meter's grace period, threshold
 * and penalties; start resets the meter before opening the camera, and stop releases the camera
 * while the statistics stay.
 */
#include "gui/study_session/focus_tracker.h"

#include "core/config.h"
#include "core/console.h"
#include "gui/study_session/session_arithmetic.h"

namespace kestrova {

FocusTracker::FocusTracker(QObject* parent) : QObject(parent) {}

void FocusTracker::configure(const EyeTrackConfig& settings) {
    meter_.set_grace_period(settings.grace_period_seconds);
    meter_.set_threshold(settings.distraction_threshold_seconds);
    // What one distraction costs under the penalty mode, so the figures agree with the points.
    const study::DistractionPenalty each = study::distraction_penalty(settings, 1);
    meter_.set_penalties(static_cast<int>(each.seconds), each.percent);
}

void FocusTracker::start(int camera_index, bool mirror) {
    meter_.reset();
    frames_seen_ = false;
    try {
        feed_.start(camera_index, mirror);
        // The meter starts only after the feed has started, so a camera that throws leaves the
        // meter reset and unstarted, and started is not emitted.
        meter_.start(clock_());
        Q_EMIT started();
    } catch (const std::exception& error) {
        console::print(console::Category::Focus, "Error starting camera: ", error.what());
        Q_EMIT camera_error(QString::fromUtf8(error.what()));
    }
}

void FocusTracker::stop() {
    // Read before stopping, so stopped is emitted only when a capture was running; a second stop
    // emits nothing.
    const bool was_running = running();
    feed_.stop();
    if (was_running) Q_EMIT stopped();
}

void FocusTracker::reset() {
    meter_.reset();
    frames_seen_ = false;
}

std::pair<int, int> FocusTracker::face_coordinates() const {
    const FocusStats stats = meter_.stats();
    return {stats.face_x, stats.face_y};
}

void FocusTracker::_process_frame(const cv::Mat& frame, bool is_looking,
                                  const FaceLandmarks& landmarks) {
    const FocusMeter::Events events = meter_.on_frame(clock_(), is_looking, landmarks);
    // frames_seen_ turns true on the first frame and stays so until the next start or reset.
    frames_seen_ = true;
    Q_EMIT frame_ready(frame, is_looking, landmarks);
    if (events.focus_restored) Q_EMIT focus_restored();
    if (events.focus_lost) {
        Q_EMIT focus_lost();
        console::print(console::Category::Focus, "[EyeTracking] Focus lost signal emitted");
    }
    if (events.distraction_detected) {
        Q_EMIT distraction_detected();
        console::print(console::Category::Focus, "[EyeTracking] Distraction #",
                       meter_.stats().total_distractions, " detected");
    }
}

}  // namespace kestrova
