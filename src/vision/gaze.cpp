/*
 * Finds faces with OpenCV's Haar cascade and turns the detections into a looking verdict.
 * face_classifier loads the cascade once per process from the first folder find_cascade finds it
 * in. detect_faces runs the cascade on a grey copy of a frame. decide_gaze picks the largest face
 * and fills a GazeDecision with the verdict, the face centre as landmarks and the face box for the
 * overlay.
 */
#include "vision/gaze.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace kestrova {
namespace {

constexpr const char* CASCADE_FILE = "haarcascade_frontalface_default.xml";

// OpenCV's own data folder: what the library was built with, then the usual
// installation places.
std::filesystem::path find_cascade() {
    std::vector<std::filesystem::path> folders;
    // Folders are tried in this order and the first holding the file wins, so the environment
    // variable takes precedence over the build-time folder, and both over the fixed paths.
    if (const char* env = std::getenv("OPENCV_HAARCASCADES")) folders.emplace_back(env);
#ifdef KESTROVA_OPENCV_HAARCASCADES
    folders.emplace_back(KESTROVA_OPENCV_HAARCASCADES);
#endif
    folders.emplace_back("/usr/share/opencv4/haarcascades");
    folders.emplace_back("/usr/local/share/opencv4/haarcascades");
    folders.emplace_back("/usr/share/opencv/haarcascades");
    for (const auto& folder : folders) {
        std::error_code error;
        if (std::filesystem::exists(folder / CASCADE_FILE, error)) return folder / CASCADE_FILE;
    }
    return {};
}

}  // namespace

cv::CascadeClassifier* face_classifier() {
    static std::once_flag loaded;
    static std::unique_ptr<cv::CascadeClassifier> classifier;
    // call_once makes concurrent first calls wait for a single load; a failed load is never
    // retried, so later calls keep returning nullptr.
    std::call_once(loaded, [] {
        const auto path = find_cascade();
        if (path.empty()) return;
        try {
            auto candidate = std::make_unique<cv::CascadeClassifier>(path.string());
            if (!candidate->empty()) classifier = std::move(candidate);
        } catch (const cv::Exception&) {
            // An unreadable cascade file leaves the classifier absent.
        }
    });
    return classifier.get();
}

std::vector<cv::Rect> detect_faces(cv::CascadeClassifier& classifier, const cv::Mat& frame) {
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Rect> faces;
    classifier.detectMultiScale(grey, faces, 1.1, 5, 0, cv::Size(100, 100));
    return faces;
}

GazeDecision decide_gaze(const std::vector<cv::Rect>& faces, cv::Size frame_size) {
    GazeDecision decision;
    if (faces.empty()) return decision;
    const cv::Rect* largest = &faces.front();
    for (const cv::Rect& face : faces) {
        if (face.area() > largest->area()) largest = &face;
    }
    const int centre_x = largest->x + largest->width / 2;
    const int centre_y = largest->y + largest->height / 2;
    // Example for a 640-wide frame: a 120-wide face at x 300 has its centre at 360, which is 40
    // from the middle column and under 160, and 120 exceeds 96, so it counts as looking.
    const bool centred = std::abs(centre_x - frame_size.width / 2) < 0.25 * frame_size.width;
    const bool close_enough = largest->width > 0.15 * frame_size.width;
    decision.is_looking = centred && close_enough;
    decision.landmarks = {true, centre_x, centre_y};
    decision.face = *largest;
    return decision;
}

}  // namespace kestrova
