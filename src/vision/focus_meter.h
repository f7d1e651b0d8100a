// Turns the camera's per-frame decisions into a focus state with a grace period,
// counts distractions while the user keeps looking away, and measures how much of the
// tracked time they looked at the screen. Times come from the caller, so the rules
// can be followed frame by frame.
#pragma once

#include <chrono>
#include <optional>

#include "vision/face_landmarks.h"

namespace kestrova {

struct FocusStats {
    int focus_percent = 100;  // whole part of focus time ÷ total time × 100
    int total_distractions = 0;
    int penalty_seconds = 0;     // 5 per distraction unless configured
    double penalty_percent = 0;  // 2.0 per distraction unless configured
    int face_x = 0;
    int face_y = 0;
};

class FocusMeter {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    struct Events {
        bool focus_restored = false;
        bool focus_lost = false;
        bool distraction_detected = false;
    };

    // Tracking (re)starts: the first interval runs from now.
    void start(Time now) { last_frame_ = now; }
    // One frame: credits the time since the previous one by this frame's flag, then
    // moves the focus state. A frame without a face counts as looking away.
    Events on_frame(Time now, bool is_looking, const FaceLandmarks& landmarks);
    // Statistics and focus state back to their start; the face position stays.
    void reset();

    FocusStats stats() const;
    bool focused() const { return focused_; }
    // Never below the shortest threshold the settings accept.
    void set_threshold(double seconds);
    void set_grace_period(double seconds) { grace_period_ = seconds; }
    // What each distraction costs in the statistics.
    void set_penalties(int seconds, double percent) {
        penalty_seconds_ = seconds;
        penalty_percent_ = percent;
    }

private:
    Events step(Time now, bool looking);

    bool focused_ = true;
    bool in_grace_ = false;
    std::optional<Time> distraction_start_;
    double threshold_ = 2.0;
    double grace_period_ = 0.5;
    int total_distractions_ = 0;
    int penalty_seconds_ = 5;
    double penalty_percent_ = 2.0;
    double focus_time_ = 0;
    double total_time_ = 0;
    std::optional<Time> last_frame_;
    int face_x_ = 0;
    int face_y_ = 0;
};

}  // namespace kestrova
