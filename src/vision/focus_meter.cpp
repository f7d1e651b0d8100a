/*
 * Turns timestamped per-frame verdicts into accumulated focus time and a focus state of focused,
 * in grace or unfocused. on_frame credits the interval since the previous frame and then hands a
 * combined flag to step, which moves the state and reports events. distraction_start_ first marks
 * when looking away began. Once the user is unfocused, it marks when the last distraction was
 * counted. stats reads the totals.
 */
#include "vision/focus_meter.h"

#include <algorithm>

#include "core/config.h"

namespace kestrova {
namespace {

double seconds_between(FocusMeter::Time from, FocusMeter::Time to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// Focus time follows is_looking alone, while step also needs a detected face. The first frame
// after construction or reset credits nothing unless start was called.
FocusMeter::Events FocusMeter::on_frame(Time now, bool is_looking, const FaceLandmarks& landmarks) {
    if (last_frame_) {
        const double delta = seconds_between(*last_frame_, now);
        total_time_ += delta;
        if (is_looking) focus_time_ += delta;
    }
    last_frame_ = now;
    face_x_ = landmarks.face_x;
    face_y_ = landmarks.face_y;
    return step(now, landmarks.detected && is_looking);
}

FocusMeter::Events FocusMeter::step(Time now, bool looking) {
    Events events;
    if (looking) {
        if (!focused_ || in_grace_) {
            focused_ = true;
            in_grace_ = false;
            distraction_start_.reset();
            events.focus_restored = true;
        }
        return events;
    }
    if (focused_ && !in_grace_) {
        in_grace_ = true;
        distraction_start_ = now;
        return events;
    }
    if (!distraction_start_) return events;
    const double elapsed = seconds_between(*distraction_start_, now);
    // Example with grace 0.5 s and threshold 2.0 s: looking away at t=0 enters grace, a frame at
    // t=0.6 loses focus, and one at t=2.1 counts a distraction and moves the start to 2.1, so the
    // next counts at 4.1 or later.
    if (in_grace_ && elapsed >= grace_period_) {
        focused_ = false;
        in_grace_ = false;
        events.focus_lost = true;
    }
    if (!focused_ && elapsed >= threshold_) {
        ++total_distractions_;
        distraction_start_ = now;
        events.distraction_detected = true;
    }
    return events;
}

void FocusMeter::set_threshold(double seconds) {
    threshold_ = std::max(seconds, EyeTrackConfig::MIN_DISTRACTION_THRESHOLD_SECONDS);
}

void FocusMeter::reset() {
    total_distractions_ = 0;
    focus_time_ = 0;
    total_time_ = 0;
    focused_ = true;
    in_grace_ = false;
    distraction_start_.reset();
    last_frame_.reset();
}

FocusStats FocusMeter::stats() const {
    FocusStats stats;
    // With no tracked time the percentage keeps its default of 100.
    if (total_time_ > 0) {
        stats.focus_percent =
            std::clamp(static_cast<int>(focus_time_ / total_time_ * 100.0), 0, 100);
    }
    stats.total_distractions = total_distractions_;
    stats.penalty_seconds = penalty_seconds_ * total_distractions_;
    stats.penalty_percent = penalty_percent_ * total_distractions_;
    stats.face_x = face_x_;
    stats.face_y = face_y_;
    return stats;
}

}  // namespace kestrova
