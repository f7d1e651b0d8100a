#include "gui/session/peak_glow_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

#include "gui/kit/styles.h"

namespace kestrova {

PeakGlowOverlay::PeakGlowOverlay(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    hide();
}

void PeakGlowOverlay::start() {
    if (!animation_) {
        animation_ = new QPropertyAnimation(this, "peak_glow_opacity", this);
        animation_->setStartValue(0.1);
        animation_->setEndValue(0.6);
        animation_->setDuration(1000);
        animation_->setLoopCount(-1);
    }
    setGeometry(parentWidget()->rect());
    show();
    raise();
    if (animation_->state() != QAbstractAnimation::Running) animation_->start();
}

void PeakGlowOverlay::stop() {
    if (!animation_) return;
    animation_->stop();
    set_opacity(0.0);
    hide();
}

void PeakGlowOverlay::set_opacity(qreal opacity) {
    opacity_ = opacity;
    // The pulse moves in steps a person can tell apart (about 12 a second), and only
    // the band along the edge is drawn again, never the screens under the middle.
    const int step = static_cast<int>(std::lround(opacity * OPACITY_STEPS));
    if (step == painted_step_) return;
    painted_step_ = step;
    update(edge_band());
}

QRegion PeakGlowOverlay::edge_band() const {
    return QRegion(rect()).subtracted(
        QRegion(rect().adjusted(EDGE_BAND, EDGE_BAND, -EDGE_BAND, -EDGE_BAND)));
}

bool PeakGlowOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void PeakGlowOverlay::paintEvent(QPaintEvent* /*event*/) {
    if (opacity_ <= 0.0) return;
    QPainter painter(this);
    QColor colour = palette_color(COLORS["accent_cyan"]);
    const auto alpha = [](qreal value) {
        return static_cast<float>(std::clamp<qreal>(value, 0, 1));
    };
    // Straight bands of whole pixels: filled, never stroked, so a repaint of the edge
    // costs the edge only.
    const auto frame = [&painter, &colour](const QRect& outer, int thickness) {
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), thickness), colour);
        painter.fillRect(
            QRect(outer.left(), outer.bottom() - thickness + 1, outer.width(), thickness), colour);
        const int side = outer.height() - 2 * thickness;
        painter.fillRect(QRect(outer.left(), outer.top() + thickness, thickness, side), colour);
        painter.fillRect(
            QRect(outer.right() - thickness + 1, outer.top() + thickness, thickness, side), colour);
    };
    colour.setAlphaF(alpha(opacity_));
    frame(rect(), 4);
    // Each fading line lies on a pixel boundary, k pixels in: half of it on the pixel
    // row outside the boundary and half on the one inside.
    for (int i = 1; i <= 9; ++i) {
        colour.setAlphaF(alpha(opacity_ * (1.0 - i / 10.0) * 0.5 * 0.5));
        const int k = i + 2;
        frame(rect().adjusted(k - 1, k - 1, -(k - 1), -(k - 1)), 1);
        frame(rect().adjusted(k, k, -k, -k), 1);
    }
}

}  // namespace kestrova
