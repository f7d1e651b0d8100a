// A small live camera picture (the settings screen) that reports where the face is,
// so that a calibration radar can follow it.
#pragma once

#include <optional>

#include <QLabel>

#include <opencv2/core.hpp>

#include "gui/kit/camera_feed.h"
#include "vision/face_landmarks.h"

namespace kestrova {

class CameraWorker;

class CameraPreviewWidget : public QLabel {
    Q_OBJECT
public:
    explicit CameraPreviewWidget(QWidget* parent = nullptr);

    void set_camera(int index);
    // Restarts the capture on `index`, or on the stored camera when none is given.
    void start_preview(std::optional<int> index = std::nullopt);
    // Blocks until the camera thread has ended.
    void stop_preview();

    // The running capture; nullptr when no preview runs.
    CameraWorker* camera_worker() const { return feed_.worker(); }
    int camera_index() const { return camera_index_; }

    // One processed frame: shown, and its face position reported.
    void _process_frame(const cv::Mat& frame, bool is_looking,
                        const kestrova::FaceLandmarks& landmarks);

Q_SIGNALS:
    // The face centre from -1.0 to 1.0 on each axis, the frame's centre at 0.
    void tracking_update(double x, double y, bool detected);

private:
    void show_idle(const QString& text);

    int camera_index_ = 0;
    // Stops a preview still running when the widget goes, so no camera thread outlives it.
    CameraFeed feed_{this,
                     [this](const cv::Mat& frame, bool is_looking, const FaceLandmarks& landmarks) {
                         _process_frame(frame, is_looking, landmarks);
                     }};
};

}  // namespace kestrova
