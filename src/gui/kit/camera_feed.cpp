#include "gui/kit/camera_feed.h"

#include <QObject>

#include "gui/kit/camera_frames.h"
#include "vision/camera_worker.h"

namespace kestrova {

CameraFeed::CameraFeed(QObject* context, FrameHandler on_frame)
    : context_(context), on_frame_(std::move(on_frame)) {}

CameraFeed::~CameraFeed() { stop(); }

void CameraFeed::start(int index, bool mirror) {
    stop();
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
    worker_->stop();
    delete worker_;  // waits for the thread when the 2 s of stop() were not enough
    worker_ = nullptr;
}

}  // namespace kestrova
