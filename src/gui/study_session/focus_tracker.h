// The focus tracker of a study session: runs the camera, turns its per-frame decisions
// into focus lost / restored and distraction signals, and measures the share of
// tracked time the user looked at the screen. It draws nothing: the session panel's
// camera views show its frames.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

#include <opencv2/core.hpp>

#include "gui/kit/camera_feed.h"
#include "vision/camera_worker.h"
#include "vision/focus_meter.h"

namespace kestrova {

struct EyeTrackConfig;

class FocusTracker : public QObject {
    Q_OBJECT

public:
    explicit FocusTracker(QObject* parent = nullptr);

    // Grace period, threshold and what each distraction costs, from the settings.
    void configure(const EyeTrackConfig& settings);
    // Starts camera `index` with fresh statistics; a camera that cannot start is
    // reported through camera_error and costs nothing.
    void start(int camera_index, bool mirror);
    // Lets the camera go (waits at most 2 s for its thread); the statistics stay.
    void stop();
    bool running() const { return feed_.worker() != nullptr; }

    FocusStats stats() const { return meter_.stats(); }
    // Whether the running or last capture delivered any frame: a camera that never
    // opened measured nothing.
    bool measured() const { return frames_seen_; }
    void reset();
    std::pair<int, int> face_coordinates() const;

    // The time source of frame arrivals; a monotonic clock unless replaced (tests).
    void set_clock(std::function<FocusMeter::Time()> clock) { clock_ = std::move(clock); }
    CameraWorker* _camera_worker() const { return feed_.worker(); }

Q_SIGNALS:
    void frame_ready(const cv::Mat& frame, bool is_looking,
                     const kestrova::FaceLandmarks& landmarks);
    void focus_lost();
    void focus_restored();
    void distraction_detected();
    void started();
    void stopped();
    void camera_error(const QString& message);

public Q_SLOTS:
    // One processed frame of the running capture.
    void _process_frame(const cv::Mat& frame, bool is_looking,
                        const kestrova::FaceLandmarks& landmarks);

private:
    FocusMeter meter_;
    bool frames_seen_ = false;
    std::function<FocusMeter::Time()> clock_ = [] { return FocusMeter::Clock::now(); };
    CameraFeed feed_{this,
                     [this](const cv::Mat& frame, bool is_looking, const FaceLandmarks& landmarks) {
                         _process_frame(frame, is_looking, landmarks);
                     }};
};

}  // namespace kestrova
