#include "vision/camera_source.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace kestrova {
namespace {

std::atomic<int> open_attempts{0};

std::string recorded_camera(int index) {
    const char* video = std::getenv("KESTROVA_CAMERA_VIDEO");
    return index == 0 && video && *video ? std::string(video) : std::string();
}

}  // namespace

std::vector<int> camera_backends() {
#ifdef _WIN32
    return {cv::CAP_DSHOW, cv::CAP_MSMF, cv::CAP_ANY};
#else
    return {cv::CAP_V4L2, cv::CAP_ANY};
#endif
}

int camera_open_attempts() { return open_attempts.load(); }

bool open_camera(cv::VideoCapture& capture, int index, int backend, cv::Mat& first) {
    ++open_attempts;
    try {
        const std::string video = recorded_camera(index);
        const bool opened = video.empty() ? capture.open(index, backend)
                                          : backend == cv::CAP_ANY && capture.open(video);
        if (opened && capture.read(first) && !first.empty()) return true;
    } catch (const cv::Exception&) {
        // A back-end that throws is one that failed: the next one is tried.
    }
    capture.release();
    return false;
}

bool read_frame(cv::VideoCapture& capture, int index, cv::Mat& frame) {
    if (capture.read(frame) && !frame.empty()) return true;
    if (recorded_camera(index).empty()) return false;
    capture.set(cv::CAP_PROP_POS_FRAMES, 0);
    return capture.read(frame) && !frame.empty();
}

}  // namespace kestrova
