// Finding the user's face and deciding whether they look at the screen. The decision
// rests on the face alone: a large enough face near the picture's horizontal centre
// counts as looking.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "vision/face_landmarks.h"

namespace cv {
class CascadeClassifier;
}

namespace kestrova {

struct GazeDecision {
    bool is_looking = false;
    FaceLandmarks landmarks;
    std::optional<cv::Rect> face;  // the face that decided, for the overlay
};

// The process's face classifier, loaded on first use from OpenCV's Haar-cascade data;
// nullptr when it cannot be loaded (then nothing is ever detected).
cv::CascadeClassifier* face_classifier();

// Faces in a BGR frame: scale factor 1.1, at least 5 neighbours, at least 100 × 100 px.
std::vector<cv::Rect> detect_faces(cv::CascadeClassifier& classifier, const cv::Mat& frame);

// The largest face (the first of equals) decides: centred when its centre lies less
// than a quarter of the width from the middle column, close enough when wider than
// 15 % of the frame.
GazeDecision decide_gaze(const std::vector<cv::Rect>& faces, cv::Size frame_size);

}  // namespace kestrova
