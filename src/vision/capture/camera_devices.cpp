// The camera module: OpenCV's capture behind the CameraDevices interface. The back-ends
// are tried in a fixed order for each camera; a recorded video named by
// KESTROVA_CAMERA_VIDEO stands in for camera 0, which lets the program run (and be
// tested) on machines without a webcam.
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/videoio.hpp>

#include "vision/camera_capture.h"

#ifdef _WIN32
#define KESTROVA_CAMERA_EXPORT __declspec(dllexport)
#else
#define KESTROVA_CAMERA_EXPORT __attribute__((visibility("default")))
#endif

namespace kestrova {
namespace {

std::string recorded_camera(int index) {
    const char* video = std::getenv("KESTROVA_CAMERA_VIDEO");
    return index == 0 && video && *video ? std::string(video) : std::string();
}

// The capture back-ends to try, in order, ending with OpenCV's own choice.
std::vector<int> camera_backends() {
#ifdef _WIN32
    return {cv::CAP_DSHOW, cv::CAP_MSMF, cv::CAP_ANY};
#else
    return {cv::CAP_V4L2, cv::CAP_ANY};
#endif
}

class VideoCaptureCamera final : public CameraCapture {
public:
    explicit VideoCaptureCamera(int index) : index_(index) {}

    // Opens the camera (or its recorded stand-in) with `backend` and reads its first
    // frame; false, with the capture released, when that fails.
    bool open(int backend, cv::Mat& first) {
        try {
            const std::string video = recorded_camera(index_);
            const bool opened = video.empty() ? capture_.open(index_, backend)
                                              : backend == cv::CAP_ANY && capture_.open(video);
            if (opened && capture_.read(first) && !first.empty()) return true;
        } catch (const cv::Exception&) {
            // A back-end that throws is one that failed: the next one is tried.
        }
        capture_.release();
        return false;
    }

    void request_format(int width, int height, int fps) override {
        try {
            capture_.set(cv::CAP_PROP_FRAME_WIDTH, width);
            capture_.set(cv::CAP_PROP_FRAME_HEIGHT, height);
            capture_.set(cv::CAP_PROP_FPS, fps);
        } catch (const cv::Exception&) {
            // A camera that refuses the request keeps its own format.
        }
    }

    bool read(cv::Mat& frame) override {
        if (capture_.read(frame) && !frame.empty()) return true;
        if (recorded_camera(index_).empty()) return false;
        capture_.set(cv::CAP_PROP_POS_FRAMES, 0);
        return capture_.read(frame) && !frame.empty();
    }

private:
    cv::VideoCapture capture_;
    int index_;
};

class OpenCvCameraDevices final : public CameraDevices {
public:
    std::unique_ptr<CameraCapture> open(int index, cv::Mat& first) override {
        auto camera = std::make_unique<VideoCaptureCamera>(index);
        for (const int backend : camera_backends()) {
            ++open_attempts_;
            if (camera->open(backend, first)) return camera;
        }
        return nullptr;
    }

    int open_attempts() const override { return open_attempts_.load(); }

private:
    std::atomic<int> open_attempts_{0};
};

}  // namespace
}  // namespace kestrova

extern "C" KESTROVA_CAMERA_EXPORT kestrova::CameraDevices* kestrova_camera_devices(
    int interface_version) {
    static kestrova::OpenCvCameraDevices devices;
    return interface_version == kestrova::CAMERA_INTERFACE_VERSION ? &devices : nullptr;
}
