// The look of a processed camera frame: darkened grey ("obsidian") with a tracking
// overlay of face box, eye boxes, corner marks and a centre crosshair.
#pragma once

#include <optional>

#include <opencv2/core.hpp>

namespace kestrova {

struct OverlayColors {
    cv::Scalar accent{0, 255, 0};  // blue-green-red
    cv::Scalar dim{128, 128, 128};
};

// Grey in all three channels, every value scaled by 0.6 (rounded, saturated).
void apply_obsidian_filter(cv::Mat& frame);
// The same look made from the frame's grey picture, already at hand.
void obsidian_from_grey(const cv::Mat& grey, cv::Mat& frame);

// The face overlay when a face is given, and the crosshair at the frame's centre.
void draw_tracking_overlay(cv::Mat& frame, const std::optional<cv::Rect>& face,
                           const OverlayColors& colors);

}  // namespace kestrova
