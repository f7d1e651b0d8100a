#include "gui/kit/camera_feed.h"

#include <QObject>
#include <utility>

#include "gui/kit/camera_frames.h"
#include "vision/camera_worker.h"

namespace kestrova {

CameraFeed::CameraFeed(QObject* context, FrameHandler on_frame)
    : context_(context), on_frame_(std::move(on_frame)) {}

CameraFeed::~CameraFeed() { stop(); }

void CameraFeed::start(int index, bool mirror) {
    stop();
    // Loads the camera module on first use; a missing one is the caller's error to show.
    loaded_camera_devices();
    worker_ = new CameraWorker(index);
    worker_->mirror = mirror;
    worker_->overlay_colors = overlay_colors_from_palette();
    // Frames of an earlier capture carry an older number.
    const std::uint64_t serial = ++serial_;
    QObject::connect(
        worker_, &CameraWorker::frame_ready, context_,
        [this, serial](const cv::Mat& frame, bool is_looking, const FaceLandmarks& landmarks) {
            if (serial == serial_) on_frame_(frame, is_looking, landmarks);
        });
    worker_->start();
}

void CameraFeed::stop() {
    if (!worker_) return;
    ++serial_;
    CameraWorker* worker = std::exchange(worker_, nullptr);
    if (worker->stop()) {
        delete worker;
        return;
    }
    // A camera that does not let go within 2 s (a driver stuck in a read) must not
    // hold up the interface: the worker goes once its thread ends, and its frames are
    // no longer delivered. Connected before the check, so an end in between is seen.
    QObject::disconnect(worker, nullptr, context_, nullptr);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    if (worker->isFinished()) worker->deleteLater();
}

}  // namespace kestrova
