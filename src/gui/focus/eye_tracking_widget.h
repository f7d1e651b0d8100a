// The focus tracker of a study session: runs the camera, turns its per-frame decisions
// into focus lost / restored and distraction signals, measures the share of tracked
// time the user looked at the screen, and shows a small camera view with a status
// line. The main window keeps one for the whole application.
#pragma once

#include <functional>
#include <utility>

#include <QPixmap>
#include <QWidget>

#include <opencv2/core.hpp>

#include "gui/kit/camera_feed.h"
#include "vision/camera_worker.h"
#include "vision/focus_meter.h"

class QFrame;
class QLabel;

namespace kestrova {

class EyeTrackingWidget : public QWidget {
    Q_OBJECT

public:
    explicit EyeTrackingWidget(int camera_index = 0, QWidget* parent = nullptr);
    ~EyeTrackingWidget() override;

    void start_tracking(bool mirror = true);
    void stop_tracking();
    FocusStats get_stats() const { return meter_.stats(); }
    void reset_stats();
    void set_threshold(double seconds) { meter_.set_threshold(seconds); }
    void set_grace_period(double seconds) { meter_.set_grace_period(seconds); }
    void set_penalties(int seconds, double percent) { meter_.set_penalties(seconds, percent); }
    void set_camera(int index);
    QPixmap get_current_frame_pixmap() const;
    std::pair<int, int> get_face_coordinates() const;

    // The time source of frame arrivals; a monotonic clock unless replaced (tests).
    void set_clock(std::function<FocusMeter::Time()> clock) { clock_ = std::move(clock); }

    // The running capture, if any; the main window also shows its frames.
    CameraWorker* _camera_worker() const { return feed_.worker(); }

Q_SIGNALS:
    void focus_lost();
    void focus_restored();
    void distraction_detected();

public Q_SLOTS:
    // One processed frame of the running capture.
    void _process_frame(const cv::Mat& frame, bool is_looking,
                        const kestrova::FaceLandmarks& landmarks);

private:
    void build_ui();
    void show_focus_state(bool focused);
    void show_frame(const cv::Mat& frame);

    int camera_index_;
    FocusMeter meter_;
    std::function<FocusMeter::Time()> clock_ = [] { return FocusMeter::Clock::now(); };
    QFrame* camera_frame_ = nullptr;
    QLabel* video_label_ = nullptr;
    QLabel* status_dot_ = nullptr;
    QLabel* status_label_ = nullptr;
    CameraFeed feed_{this,
                     [this](const cv::Mat& frame, bool is_looking, const FaceLandmarks& landmarks) {
                         _process_frame(frame, is_looking, landmarks);
                     }};
};

}  // namespace kestrova
