// The eye-link calibration card: the global camera switch, the radar that follows
// the face, the camera box, a small live preview and the button that starts and
// stops the camera test.
#pragma once

#include "gui/kit/widgets/glass_card.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrova {

class CalibrationRadar;
class CameraPreviewWidget;
class ProToggle;

class CalibrationCard : public GlassCard {
    Q_OBJECT
public:
    explicit CalibrationCard(QWidget* parent = nullptr);

    // Starts the preview on the chosen camera when none runs, stops it otherwise.
    void toggle_test();
    bool test_running() const;

    ProToggle* camera_toggle() const { return camera_toggle_; }
    QComboBox* camera_box() const { return camera_box_; }
    CalibrationRadar* radar() const { return radar_; }
    CameraPreviewWidget* preview() const { return preview_; }
    QPushButton* test_button() const { return test_button_; }
    QLabel* live_tag() const { return live_tag_; }

private:
    ProToggle* camera_toggle_;
    QLabel* live_tag_;
    CalibrationRadar* radar_;
    QComboBox* camera_box_;
    CameraPreviewWidget* preview_;
    QPushButton* test_button_;
};

}  // namespace kestrova
