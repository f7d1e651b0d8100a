/*
 * Produces the darkened grey camera picture and draws the tracking overlay onto it with OpenCV
 * drawing calls. apply_obsidian_filter converts a BGR frame to grey and passes it to
 * obsidian_from_grey, which scales it and writes it back into the frame as three channels.
 * draw_tracking_overlay then adds the face box, eye boxes and corner marks when a face is given,
 * and the centre ring and dot in every case.
 */
#include "vision/frame_look.h"

#include <opencv2/imgproc.hpp>

namespace kestrova {
namespace {

void draw_face(cv::Mat& frame, const cv::Rect& face, const cv::Scalar& accent) {
    const int x = face.x;
    const int y = face.y;
    const int w = face.width;
    const int h = face.height;
    cv::rectangle(frame, cv::Point(x, y), cv::Point(x + w, y + h), accent, 1);

    // Eye boxes are fractions of the face box: for a 200 × 200 face at (100, 100), both start at y
    // 150 and are 60 tall and 70 wide, the left at x 120 and the right at x 210.
    const int top = y + static_cast<int>(h * 0.25);
    const int eye_height = static_cast<int>(h * 0.3);
    const int eye_width = static_cast<int>(w * 0.35);
    const int left = x + static_cast<int>(w * 0.1);
    const int right = x + static_cast<int>(w * 0.55);
    for (const int eye_x : {left, right}) {
        cv::rectangle(frame, cv::Point(eye_x, top), cv::Point(eye_x + eye_width, top + eye_height),
                      accent, 1);
    }

    // Corner marks just outside the outer top corner of each eye box.
    constexpr int MARK = 8;
    const cv::Point left_corner(left - 2, top - 2);
    cv::line(frame, left_corner, left_corner + cv::Point(MARK, 0), accent, 2);
    cv::line(frame, left_corner, left_corner + cv::Point(0, MARK), accent, 2);
    const cv::Point right_corner(right + eye_width + 2, top - 2);
    cv::line(frame, right_corner, right_corner - cv::Point(MARK, 0), accent, 2);
    cv::line(frame, right_corner, right_corner + cv::Point(0, MARK), accent, 2);
}

}  // namespace

void apply_obsidian_filter(cv::Mat& frame) {
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    obsidian_from_grey(grey, frame);
}

void obsidian_from_grey(const cv::Mat& grey, cv::Mat& frame) {
    cv::Mat darkened;
    cv::convertScaleAbs(grey, darkened, 0.6);
    cv::cvtColor(darkened, frame, cv::COLOR_GRAY2BGR);
}

void draw_tracking_overlay(cv::Mat& frame, const std::optional<cv::Rect>& face,
                           const OverlayColors& colors) {
    if (face) draw_face(frame, *face, colors.accent);
    const cv::Point centre(frame.cols / 2, frame.rows / 2);
    cv::circle(frame, centre, 48, colors.dim, 1);
    cv::circle(frame, centre, 3, colors.accent, cv::FILLED);
}

}  // namespace kestrova
