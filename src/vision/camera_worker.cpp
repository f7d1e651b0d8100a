/*
 * Runs one camera on a QThread. run() checks the setting, loads the module through
 * camera_support(), opens the chosen index with every back-end and hands the capture to
 * capture_loop. The loop reads, tracks the face with a FaceTracker and emits each frame until
 * stop_requested_ is set or an exception ends it. get_available_cameras probes indices on the
 * caller's thread through the same module. process_frame does one frame's work without a tracker.
 */
#include "vision/camera_worker.h"

#include <memory>

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

#include "core/config.h"
#include "core/console.h"
#include "core/error.h"
#include "vision/camera_source.h"
#include "vision/face_tracker.h"
#include "vision/gaze.h"

namespace kestrova {
namespace {

// The probe tries indices 0 to PROBED_CAMERAS - 1.
constexpr int PROBED_CAMERAS = 4;
constexpr unsigned long STOP_WAIT_MS = 2000;
// The pause after each emitted frame caps the rate at about 30 frames a second, before processing
// time.
constexpr unsigned long FRAME_PAUSE_MS = 33;
constexpr unsigned long FAILED_READ_PAUSE_MS = 30;

bool camera_enabled() { return load_config().eyetrack.camera_enabled; }

void prepare_camera_use() {
    // Runs once per process, as a thread-safe static initializer; the constructor and the probe
    // both call it before any frame is queued across threads.
    static const bool registered = [] {
        qRegisterMetaType<cv::Mat>("cv::Mat");
        qRegisterMetaType<FaceLandmarks>("kestrova::FaceLandmarks");
        // Probing absent cameras is routine; OpenCV would warn about each one.
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
        return true;
    }();
    (void)registered;
}

}  // namespace

// Unlike FaceTracker::process, this searches the whole frame at full size on every call and
// darkens the colour frame with apply_obsidian_filter.
GazeDecision process_frame(cv::Mat& frame, bool mirror, const OverlayColors& colors) {
    if (mirror) cv::flip(frame, frame, 1);
    GazeDecision decision;
    // With no classifier, the decision stays default, and only the look and the overlay are
    // applied.
    if (cv::CascadeClassifier* classifier = face_classifier()) {
        decision = decide_gaze(detect_faces(*classifier, frame), frame.size());
    }
    apply_obsidian_filter(frame);
    draw_tracking_overlay(frame, decision.face, colors);
    return decision;
}

CameraWorker::CameraWorker(int camera_index, QObject* parent)
    : QThread(parent), camera_index(camera_index) {
    prepare_camera_use();
    // Loaded here, on the owner's thread, so that the first frame does not wait for it.
    face_classifier();
}

CameraWorker::~CameraWorker() {
    // A thread object must never be destroyed while its thread runs.
    stop_requested_ = true;
    // Waits without a time limit. The loop checks the flag on each pass, so it returns after the
    // current read and pause.
    wait();
}

std::vector<int> CameraWorker::get_available_cameras(const std::function<bool()>& stop_requested) {
    if (!camera_enabled()) return {};
    prepare_camera_use();
    CameraDevices& devices = loaded_camera_devices();
    std::vector<int> found;
    for (int index = 0; index < PROBED_CAMERAS; ++index) {
        if (stop_requested && stop_requested()) break;
        cv::Mat frame;
        // The returned unique_ptr is a temporary, so each camera is closed again before the next
        // index is tried.
        if (devices.open(index, frame)) found.push_back(index);
    }
    return found;
}

bool CameraWorker::stop() {
    stop_requested_ = true;
    // wait returns true as well when the thread never started.
    return wait(STOP_WAIT_MS);
}

void CameraWorker::run() {
    if (!camera_enabled()) {
        console::print(console::Category::Camera, "Camera is globally disabled in config.");
        return;
    }
    // A stop asked for before this point ends the thread before the module is loaded or a camera
    // is opened.
    if (stop_requested_) return;
    const CameraSupport support = camera_support();
    if (!support.devices) {
        console::print(console::Category::Camera, support.error);
        return;
    }
    cv::Mat first;
    const std::unique_ptr<CameraCapture> capture = support.devices->open(camera_index, first);
    if (!capture) {
        console::print(console::Category::Camera, "Failed to open camera ", camera_index,
                       " with any backend");
        return;
    }
    // Asks for 640 × 480 at 30 fps.
    capture->request_format(640, 480, 30);
    capture_loop(*capture);
}

void CameraWorker::capture_loop(CameraCapture& capture) {
    cv::Mat frame;
    FaceTracker tracker;
    while (!stop_requested_) {
        try {
            if (!capture.read(frame)) {
                // A failed read is retried after a short pause instead of ending the loop.
                msleep(FAILED_READ_PAUSE_MS);
                continue;
            }
            const GazeDecision decision =
                tracker.process(frame, mirror, overlay_colors, FaceTracker::Clock::now());
            // frame is reused by the next read, so the queued signal is given a clone with its own
            // buffer.
            Q_EMIT frame_ready(frame.clone(), decision.is_looking, decision.landmarks);
            msleep(FRAME_PAUSE_MS);
        } catch (const cv::Exception& error) {
            console::print(console::Category::Camera,
                           "OpenCV error in camera loop: ", error.what());
            return;
        } catch (const std::exception& error) {
            console::print(console::Category::Camera,
                           "Unexpected error in camera loop: ", error.what());
            return;
        }
    }
}

CameraDevices& loaded_camera_devices() {
    const CameraSupport support = camera_support();
    // Throws instead of returning nullptr, so a caller such as get_available_cameras sees the
    // loading error.
    if (!support.devices) throw Error(support.error);
    return *support.devices;
}

}  // namespace kestrova
