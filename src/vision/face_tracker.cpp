#include "vision/face_tracker.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace kestrova {
namespace {

constexpr double SCALE = 0.5;
// The full-size detector's smallest face, at half size.
constexpr int MIN_FACE = 50;
// The picture is compared block by block (8 × 6 blocks): a face that moves changes its
// blocks far more than a camera's noise does, which stays under this mean difference.
constexpr double BLOCK_CHANGE = 4.0;
const cv::Size CHANGE_BLOCKS(8, 6);
// Sizes tried from one to the next: finely near the last face, in larger steps over the
// whole picture, where the cost is (the face's exact size hardly moves its centre).
constexpr double NEAR_SCALE_STEP = 1.1;
constexpr double WHOLE_SCALE_STEP = 1.1;

cv::Rect scaled(const cv::Rect& box, double factor) {
    return {cvRound(box.x * factor), cvRound(box.y * factor), cvRound(box.width * factor),
            cvRound(box.height * factor)};
}

std::vector<cv::Rect> detect(cv::CascadeClassifier& classifier, const cv::Mat& grey,
                             double scale_step) {
    std::vector<cv::Rect> faces;
    classifier.detectMultiScale(grey, faces, scale_step, 5, 0, cv::Size(MIN_FACE, MIN_FACE));
    return faces;
}

}  // namespace

bool FaceTracker::barely_changed(const cv::Mat& small) const {
    if (last_searched_.empty() || last_searched_.size() != small.size()) return false;
    cv::Mat difference;
    cv::absdiff(small, last_searched_, difference);
    cv::Mat blocks;
    cv::resize(difference, blocks, CHANGE_BLOCKS, 0, 0, cv::INTER_AREA);
    double largest = 0;
    cv::minMaxLoc(blocks, nullptr, &largest);
    return largest < BLOCK_CHANGE;
}

std::vector<cv::Rect> FaceTracker::find_faces(cv::CascadeClassifier& classifier,
                                              const cv::Mat& small, bool search_near_last) {
    if (search_near_last && decision_.face) {
        // Half the face's size around it on every side covers a head that moved.
        const cv::Rect last = scaled(*decision_.face, SCALE);
        cv::Rect near(last.x - last.width / 2, last.y - last.height / 2, last.width * 2,
                      last.height * 2);
        near &= cv::Rect(0, 0, small.cols, small.rows);
        if (near.width >= MIN_FACE && near.height >= MIN_FACE) {
            std::vector<cv::Rect> faces = detect(classifier, small(near), NEAR_SCALE_STEP);
            for (cv::Rect& face : faces) face += near.tl();
            if (!faces.empty()) return faces;
        }
    }
    return detect(classifier, small, WHOLE_SCALE_STEP);
}

GazeDecision FaceTracker::process(cv::Mat& frame, bool mirror, const OverlayColors& colors,
                                  Clock::time_point now) {
    if (mirror) cv::flip(frame, frame, 1);
    cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
    cv::CascadeClassifier* classifier = face_classifier();
    const bool due = !last_analysis_ || now - *last_analysis_ >= ANALYSIS_PERIOD;
    if (classifier && due) {
        last_analysis_ = now;
        ++analysed_;
        cv::resize(grey_, small_, cv::Size(), SCALE, SCALE, cv::INTER_AREA);
        const bool full_due = !last_full_search_ || now - *last_full_search_ >= FULL_SEARCH_PERIOD;
        if (full_due || !barely_changed(small_)) {
            std::vector<cv::Rect> faces = find_faces(*classifier, small_, !full_due);
            for (cv::Rect& face : faces) face = scaled(face, 1.0 / SCALE);
            decision_ = decide_gaze(faces, frame.size());
            small_.copyTo(last_searched_);
            if (full_due) last_full_search_ = now;
        }
    }
    obsidian_from_grey(grey_, frame);
    draw_tracking_overlay(frame, decision_.face, colors);
    return decision_;
}

}  // namespace kestrova
