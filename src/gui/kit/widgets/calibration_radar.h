// Where the face is, drawn as a radar: rings around the centre, a cross on the face
// (mirrored left to right, like the camera picture the user sees), a pulse that
// keeps running, and a status line. The settings and study selection screens feed
// it with positions from a camera preview.
#pragma once

#include <QColor>
#include <QFrame>

class QTimer;

namespace kestrova {

class CalibrationRadar : public QFrame {
    Q_OBJECT
public:
    explicit CalibrationRadar(QWidget* parent = nullptr);

    // x and y from -1.0 to 1.0, the frame's centre at 0.
    void update_tracking(double x, double y, bool detected);

    double target_x() const { return target_x_; }
    double target_y() const { return target_y_; }
    bool detected() const { return detected_; }
    int pulse_counter() const { return pulse_counter_; }

    // One step of the pulse; the radar's own timer calls it every 50 ms while the
    // radar is shown.
    void advance_pulse();
    bool pulse_running() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double target_x_ = 0.0;
    double target_y_ = 0.0;
    bool detected_ = false;
    int pulse_counter_ = 0;
    QColor target_color_;
    QColor dim_color_;
    QTimer* pulse_timer_;
};

}  // namespace kestrova
