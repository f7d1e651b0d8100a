// The eye-link settings page: camera calibration, gaze sensitivity, grace period,
// penalties and the warning overlay.
#pragma once

#include "gui/views/settings/settings_tab.h"

class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace kestrova {

class CalibrationCard;
class ProToggle;

class EyeLinkTab : public SettingsTab {
    Q_OBJECT
public:
    explicit EyeLinkTab(QWidget* parent = nullptr);

    void load(const AppConfig& config) override;
    void store(AppConfig& config) const override;

    CalibrationCard* calibration() const { return calibration_; }
    ProToggle* gaze_toggle() const { return gaze_toggle_; }
    QSlider* sensitivity_slider() const { return sensitivity_slider_; }
    QSlider* grace_slider() const { return grace_slider_; }
    QComboBox* penalty_mode_box() const { return penalty_mode_box_; }
    QSpinBox* penalty_time_spin() const { return penalty_time_spin_; }
    QSpinBox* penalty_score_spin() const { return penalty_score_spin_; }
    QLineEdit* overlay_message_edit() const { return overlay_message_edit_; }
    QComboBox* overlay_color_box() const { return overlay_color_box_; }
    ProToggle* flashing_toggle() const { return flashing_toggle_; }
    ProToggle* show_overlay_toggle() const { return show_overlay_toggle_; }
    // Percent of opacity, 30 to 100; stored as 0.3 to 1.0.
    QSlider* overlay_opacity_slider() const { return overlay_opacity_slider_; }

private:
    QWidget* build_sensitivity_card();
    QWidget* build_grace_card();
    QWidget* build_penalty_card();
    QWidget* build_overlay_card();
    // The time and score figures can be edited when the penalty mode uses them.
    void enable_penalty_figures();
    // The threshold and grace period can be edited while sessions watch the gaze.
    void enable_gaze_figures(bool gaze_tracking);

    CalibrationCard* calibration_;
    ProToggle* gaze_toggle_ = nullptr;
    QSlider* sensitivity_slider_ = nullptr;
    QSlider* grace_slider_ = nullptr;
    QComboBox* penalty_mode_box_ = nullptr;
    QSpinBox* penalty_time_spin_ = nullptr;
    QSpinBox* penalty_score_spin_ = nullptr;
    QLineEdit* overlay_message_edit_ = nullptr;
    QComboBox* overlay_color_box_ = nullptr;
    ProToggle* flashing_toggle_ = nullptr;
    ProToggle* show_overlay_toggle_ = nullptr;
    QSlider* overlay_opacity_slider_ = nullptr;
};

}  // namespace kestrova
