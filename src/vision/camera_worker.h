// The program's only camera reader. On its own thread it grabs frames, finds the
// user's face, decides whether they look at the screen, gives the frame its darkened
// look with the tracking overlay, and sends each processed frame out.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QThread>

#include <opencv2/core.hpp>

#include "vision/face_landmarks.h"
#include "vision/frame_look.h"
#include "vision/gaze.h"

namespace kestrova {

class CameraCapture;
class CameraDevices;

// The camera module's devices, loaded on first use; throws Error ("camera support could
// not be loaded: …") when the module is missing or broken.
CameraDevices& loaded_camera_devices();

// One camera frame's work, in place, on its own: mirrored when asked, the face looked
// for in the whole frame at full size (when a classifier is loaded), darkened, and the
// overlay drawn. The worker's loop does the same through a FaceTracker, which spares
// most of the looking.
GazeDecision process_frame(cv::Mat& frame, bool mirror, const OverlayColors& colors);

class CameraWorker : public QThread {
    Q_OBJECT

public:
    explicit CameraWorker(int camera_index = 0, QObject* parent = nullptr);
    ~CameraWorker() override;

    // Distinct camera indices 0–3 that deliver a frame, sorted; empty when the camera
    // is disabled in the settings. Opens each camera on the calling thread (which may
    // take a second or more: run it off the interface thread); throws Error when camera
    // support cannot be loaded. `stop_requested`, when given, is asked before each
    // camera: once it says yes the cameras found so far are returned.
    static std::vector<int> get_available_cameras(const std::function<bool()>& stop_requested = {});

    // Asks the loop to end, also when the thread has not started yet, and waits up
    // to 2 s for the thread; false when it is still running then.
    bool stop();

    // Set by the owner before start().
    int camera_index = 0;
    std::atomic<bool> mirror{true};
    OverlayColors overlay_colors;

Q_SIGNALS:
    // One per processed frame; the frame is the receivers' own copy.
    void frame_ready(cv::Mat frame, bool is_looking, kestrova::FaceLandmarks landmarks);

protected:
    void run() override;

private:
    void capture_loop(CameraCapture& capture);

    // Set once by stop() or the destructor and never cleared: a stop asked for while
    // the thread is still starting is not lost.
    std::atomic<bool> stop_requested_{false};
};

}  // namespace kestrova
