// A small live camera picture (the settings screen) that reports where the face is,
// so that a calibration radar can follow it.
#pragma once

#include <cstdint>
#include <optional>

#include <QLabel>

#include <opencv2/core.hpp>

#include "vision/face_landmarks.h"

namespace kestrova {

class CameraWorker;

class CameraPreviewWidget : public QLabel {
    Q_OBJECT
public:
    explicit CameraPreviewWidget(QWidget* parent = nullptr);
    // Stops a preview still running, so that no camera thread outlives the widget.
    ~CameraPreviewWidget() override;

    void set_camera(int index);
    // Restarts the capture on `index`, or on the stored camera when none is given.
    void start_preview(std::optional<int> index = std::nullopt);
    // Blocks until the camera thread has ended.
    void stop_preview();

    // The running capture; nullptr when no preview runs.
    CameraWorker* camera_worker() const { return worker_; }
    int camera_index() const { return camera_index_; }

    // One processed frame: shown, and its face position reported.
    void _process_frame(const cv::Mat& frame, bool is_looking,
                        const kestrova::FaceLandmarks& landmarks);

signals:
    // The face centre from -1.0 to 1.0 on each axis, the frame's centre at 0.
    void tracking_update(double x, double y, bool detected);

private:
    void end_capture();
    void show_idle(const QString& text);

    int camera_index_ = 0;
    CameraWorker* worker_ = nullptr;
    // Tells frames of the running capture from those still queued from a stopped one.
    std::uint64_t capture_serial_ = 0;
};

}  // namespace kestrova
