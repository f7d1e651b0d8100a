// One running capture for a widget: a camera worker drawing its overlay in the palette's
// colours, whose frames reach the widget's handler on the interface thread. Frames still
// queued from a capture that has been stopped or replaced never reach it.
#pragma once

#include <cstdint>
#include <functional>

#include <opencv2/core.hpp>

#include "vision/face_landmarks.h"

class QObject;

namespace kestrova {

class CameraWorker;

class CameraFeed {
public:
    using FrameHandler = std::function<void(const cv::Mat&, bool, const FaceLandmarks&)>;

    // `context` is the widget whose thread runs `on_frame`; it must outlive the feed.
    CameraFeed(QObject* context, FrameHandler on_frame);
    // Stops a running capture, so that no camera thread outlives its owner.
    ~CameraFeed();
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    // Stops a running capture first, then starts camera `index`. Throws Error ("camera
    // support could not be loaded: …") when the camera module cannot be loaded.
    void start(int index, bool mirror);
    // Ends the capture: waits up to 2 s for the camera thread, which otherwise ends
    // on its own later, its frames no longer delivered.
    void stop();
    // The running capture; nullptr when none runs.
    CameraWorker* worker() const { return worker_; }

private:
    QObject* context_;
    FrameHandler on_frame_;
    CameraWorker* worker_ = nullptr;
    std::uint64_t serial_ = 0;
};

}  // namespace kestrova
