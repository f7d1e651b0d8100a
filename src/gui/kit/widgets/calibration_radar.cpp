/*
 * Paints a radar view of a face position over the frame's styled background. It draws three fixed
 * rings, a pulse ring that grows and fades, a centre dot and a status line, plus a cross with a
 * dotted line from the centre when a face is detected. update_tracking stores a clamped position
 * and repaints, and the pulse is driven by a timer that runs only while the widget is shown.
 */
#include "gui/kit/widgets/calibration_radar.h"

#include <algorithm>

#include <QPainter>
#include <QTimer>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {
namespace {

// 20 steps a second; with steps of 2 over 0 to 98, one pulse cycle takes 50 steps, or 2.5 seconds.
constexpr int PULSE_INTERVAL_MS = 50;
// Pixel distance of the cross from the centre at a coordinate of ±1 on each axis.
constexpr double TARGET_SPAN_X = 120.0;
constexpr double TARGET_SPAN_Y = 100.0;
// Half the length of each cross arm, so the cross is 20 pixels wide and tall.
constexpr double CROSS_HALF = 10.0;

QColor with_alpha(QColor color, int alpha) {
    color.setAlpha(std::clamp(alpha, 0, 255));
    return color;
}

}  // namespace

CalibrationRadar::CalibrationRadar(QWidget* parent)
    : QFrame(parent),
      target_color_(palette_color(COLORS["text_main"])),
      dim_color_(palette_color(COLORS["text_dim"])),
      pulse_timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("calibrationRadar"));
    setMinimumHeight(250);
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#calibrationRadar { background-color: @radar_bg; border-radius: @radius_lg; }")));
    connect(pulse_timer_, &QTimer::timeout, this, &CalibrationRadar::advance_pulse);
    pulse_timer_->setInterval(PULSE_INTERVAL_MS);
}

bool CalibrationRadar::pulse_running() const { return pulse_timer_->isActive(); }

void CalibrationRadar::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    pulse_timer_->start();
}

void CalibrationRadar::hideEvent(QHideEvent* event) {
    // A pulse no one sees costs a wake-up and a repaint every 50 ms.
    pulse_timer_->stop();
    QFrame::hideEvent(event);
}

void CalibrationRadar::update_tracking(double x, double y, bool detected) {
    // Out-of-range input is pinned to the edge: x = 1.7 is drawn as 1.0, which puts the cross 120
    // pixels left of centre.
    target_x_ = std::clamp(x, -1.0, 1.0);
    target_y_ = std::clamp(y, -1.0, 1.0);
    detected_ = detected;
    update();
}

void CalibrationRadar::advance_pulse() {
    pulse_counter_ = (pulse_counter_ + 2) % 100;
    update();
}

void CalibrationRadar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);

    painter.setBrush(Qt::NoBrush);
    // Pairs of radius and alpha: the outermost ring is the faintest.
    const std::pair<double, int> rings[] = {{120, 20}, {80, 40}, {40, 60}};
    for (const auto& [radius, alpha] : rings) {
        painter.setPen(QPen(with_alpha(target_color_, alpha), 1));
        painter.drawEllipse(centre, radius, radius);
    }

    QString status;
    QColor status_color;
    if (detected_) {
        // Mirrored left to right, like the picture the user sees of themself.
        const QPointF target(centre.x() - target_x_ * TARGET_SPAN_X,
                             centre.y() + target_y_ * TARGET_SPAN_Y);
        const QColor lock = palette_color(COLORS["accent_green"]);
        painter.setPen(QPen(lock, 2));
        painter.drawLine(target - QPointF(CROSS_HALF, 0), target + QPointF(CROSS_HALF, 0));
        painter.drawLine(target - QPointF(0, CROSS_HALF), target + QPointF(0, CROSS_HALF));
        painter.setOpacity(0.5);
        painter.setPen(QPen(lock, 1, Qt::DotLine));
        painter.drawLine(centre, target);
        painter.setOpacity(1.0);
        status = QStringLiteral("TARGET_LOCKED");
        status_color = lock;
    } else {
        status = QStringLiteral("SEARCHING_SIGNAL...");
        status_color = with_alpha(dim_color_, 120);
    }

    // The counter runs 0, 2, …, 98, so the ring grows from radius 0 to 49 while its alpha falls
    // from 255 to 59.
    const double pulse_radius = pulse_counter_ / 2;
    painter.setPen(QPen(with_alpha(target_color_, 255 - 2 * pulse_counter_), 2));
    painter.drawEllipse(centre, pulse_radius, pulse_radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(target_color_);
    painter.drawEllipse(centre, 3.0, 3.0);

    painter.setPen(status_color);
    painter.setFont(QFont(QStringLiteral("JetBrains Mono"), 8));
    painter.drawText(QPointF(20, height() - 20), status);
}

}  // namespace kestrova
