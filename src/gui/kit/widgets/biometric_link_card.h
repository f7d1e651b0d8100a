// The camera card of a study session's live panel: the camera picture, a radar
// while the camera starts, and the face coordinates written by the owner.
#pragma once

#include <QFrame>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/frame_pacer.h"
#include "gui/kit/themed.h"
#include "vision/face_landmarks.h"

class QImage;
class QLabel;
class QPixmap;

namespace cv {
class Mat;
}

namespace kestrova {

class CalibrationRadar;
class CachedDropShadowEffect;

class BiometricLinkCard : public QFrame, public DepthWidgetMixin, public Themed {
    Q_OBJECT
public:
    explicit BiometricLinkCard(QWidget* parent = nullptr);

    // The radar stands in for the picture until the first frame arrives.
    void start_tracking();
    void stop_tracking();

    // Shows the picture fitted to the picture area; the radar gives way at once.
    void update_frame(const QPixmap& picture);
    void update_frame(const QImage& picture);
    // A camera frame, made small to fit the card first.
    void update_frame(const cv::Mat& frame);

    using Clock = FramePacer::Clock;
    // A running camera's frame and the face found in it (the readouts move when one
    // was found). Drawn at most about ten times a second (FramePacer): a frame that
    // comes sooner after the last drawn one is left out. True when drawn.
    bool show_camera_frame(const cv::Mat& frame, const FaceLandmarks& landmarks,
                           Clock::time_point now = Clock::now());

    void update_theme() override;

    CalibrationRadar* radar() const { return radar_; }
    QLabel* picture_label() const { return picture_label_; }
    // The card's resting and lifted shadow, blurred once per size and level.
    CachedDropShadowEffect* shadow() const { return shadow_; }

    // Written by the owner: "COORD_X: 012.50".
    QLabel* coord_x;
    QLabel* coord_y;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void show_picture_area();
    void rest_shadow();

    QWidget* picture_area_;
    FramePacer pacer_;
    QLabel* picture_label_;
    CalibrationRadar* radar_;
    CachedDropShadowEffect* shadow_ = nullptr;
};

}  // namespace kestrova
