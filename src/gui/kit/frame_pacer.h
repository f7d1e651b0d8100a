// How often a camera picture is drawn: at most about ten times a second. A camera sends
// 24–30 frames a second; every frame still reaches the focus tracker, but redrawing a
// picture (and the shadows and frames under it) for each costs more CPU than the eye
// gains.
#pragma once

#include <chrono>
#include <optional>

namespace kestrova {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Pictures closer than this to the last drawn one are left out.
    static constexpr std::chrono::milliseconds MIN_INTERVAL{90};

    // Whether a picture arriving `now` is to be drawn: the first one always, and one whose
    // clock went back (a new capture's clock) as well.
    bool due(Clock::time_point now) const {
        return !last_drawn_ || now < *last_drawn_ || now - *last_drawn_ >= MIN_INTERVAL;
    }
    void drawn(Clock::time_point now) { last_drawn_ = now; }
    // A new capture: its first picture is drawn at once.
    void reset() { last_drawn_.reset(); }

private:
    std::optional<Clock::time_point> last_drawn_;
};

}  // namespace kestrova
