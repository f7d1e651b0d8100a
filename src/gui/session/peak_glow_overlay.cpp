#include "gui/session/peak_glow_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>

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
    update();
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QColor colour = palette_color(COLORS["accent_cyan"]);
    const auto alpha = [](qreal value) {
        return static_cast<float>(std::clamp<qreal>(value, 0, 1));
    };
    colour.setAlphaF(alpha(opacity_));
    painter.setPen(QPen(colour, 4));
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
    for (int i = 1; i <= 9; ++i) {
        colour.setAlphaF(alpha(opacity_ * (1.0 - i / 10.0) * 0.5));
        painter.setPen(QPen(colour, 1));
        painter.drawRect(rect().adjusted(i + 2, i + 2, -(i + 2), -(i + 2)));
    }
}

}  // namespace kestrova
