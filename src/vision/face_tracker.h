// The camera worker's per-frame work with memory of the frames before: the face is
// looked for at most 15 times a second (a 0.5 s grace period needs no more), on a
// frame of half the size, near where it was last seen before anywhere else, and not
// at all when the picture has barely changed since the last look. Every frame still
// gets the darkened look and the overlay of the last decision, so the picture on
// screen keeps moving.
#pragma once

#include <chrono>
#include <optional>

#include <opencv2/core.hpp>

#include "vision/frame_look.h"
#include "vision/gaze.h"

namespace kestrova {

class FaceTracker {
public:
    using Clock = std::chrono::steady_clock;

    // How often the face is looked for at most.
    static constexpr std::chrono::milliseconds ANALYSIS_PERIOD{66};
    // How often the whole picture is searched even while the face stays in its place
    // or the picture stays still: a larger face elsewhere, or a slow drift, is seen
    // within this time.
    static constexpr std::chrono::milliseconds FULL_SEARCH_PERIOD{1000};

    // One frame, in place: mirrored when asked, the face looked for when due, darkened,
    // and the overlay of the current decision drawn. `now` is the frame's time.
    GazeDecision process(cv::Mat& frame, bool mirror, const OverlayColors& colors,
                         Clock::time_point now);

    // How many of the processed frames were analysed (the face looked for).
    int analysed_frames() const { return analysed_; }

private:
    bool barely_changed(const cv::Mat& small) const;
    std::vector<cv::Rect> find_faces(cv::CascadeClassifier& classifier, const cv::Mat& small,
                                     bool search_near_last);

    GazeDecision decision_;
    std::optional<Clock::time_point> last_analysis_;
    std::optional<Clock::time_point> last_full_search_;
    cv::Mat last_searched_;  // the half-size grey frame of the last search
    cv::Mat grey_;
    cv::Mat small_;
    int analysed_ = 0;
};

}  // namespace kestrova
