// The camera card of a study session's live panel: the camera picture, a radar
// while the camera starts, and the face coordinates written by the owner.
#pragma once

#include <QFrame>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/themed.h"

class QImage;
class QLabel;
class QPixmap;

namespace cv {
class Mat;
}

namespace kestrova {

class CalibrationRadar;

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
    // A camera frame, made small to fit the card first (cheap enough for every frame).
    void update_frame(const cv::Mat& frame);

    void update_theme() override;

    CalibrationRadar* radar() const { return radar_; }
    QLabel* picture_label() const { return picture_label_; }

    // Written by the owner: "COORD_X: 012.50".
    QLabel* coord_x;
    QLabel* coord_y;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void show_picture_area();

    QWidget* picture_area_;
    QLabel* picture_label_;
    CalibrationRadar* radar_;
};

}  // namespace kestrova
