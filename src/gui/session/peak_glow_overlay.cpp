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
    if (!isVisible()) return;
    // Side by side, each a plain rectangle: the widgets under a side then paint with a
    // rectangular clip, which Qt fills in one go instead of row by row over its pool.
    for (const QRect& side : edge_sides()) repaint(side);
}

std::array<QRect, 4> PeakGlowOverlay::edge_sides() const {
    const int width = this->width();
    const int height = this->height();
    const int band = std::min({EDGE_BAND, width / 2, height / 2});
    const int middle = std::max(0, height - 2 * band);
    return {QRect(0, 0, width, band), QRect(0, height - band, width, band),
            QRect(0, band, band, middle), QRect(width - band, band, band, middle)};
}

namespace {

// The glow as it was designed: a 4 px frame, then fading 1 px frames, k px in, each
// lying half on the row outside that boundary and half on the one inside. Drawn onto
// `painter` within `outer`.
void paint_glow_frames(QPainter& painter, const QRect& outer, QColor colour, qreal opacity) {
    const auto alpha = [](qreal value) {
        return static_cast<float>(std::clamp<qreal>(value, 0, 1));
    };
    const auto frame = [&painter, &colour](const QRect& rect, int thickness) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), thickness), colour);
        painter.fillRect(QRect(rect.left(), rect.bottom() - thickness + 1, rect.width(), thickness),
                         colour);
        const int side = rect.height() - 2 * thickness;
        painter.fillRect(QRect(rect.left(), rect.top() + thickness, thickness, side), colour);
        painter.fillRect(
            QRect(rect.right() - thickness + 1, rect.top() + thickness, thickness, side), colour);
    };
    colour.setAlphaF(alpha(opacity));
    frame(outer, 4);
    for (int i = 1; i <= 9; ++i) {
        colour.setAlphaF(alpha(opacity * (1.0 - i / 10.0) * 0.5 * 0.5));
        const int k = i + 2;
        frame(outer.adjusted(k - 1, k - 1, -(k - 1), -(k - 1)), 1);
        frame(outer.adjusted(k, k, -k, -k), 1);
    }
}

}  // namespace

void PeakGlowOverlay::prepare_sides() {
    if (pictured_opacity_ == opacity_ && pictured_size_ == size()) return;
    pictured_opacity_ = opacity_;
    pictured_size_ = size();
    // Every pixel of the frames takes its colour from its distance to the nearest edge
    // alone, so the glow is drawn once on a small square and its row across the middle
    // gives the colour at each distance.
    const int reach = EDGE_BAND;
    QImage sample(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    {
        QPainter painter(&sample);
        paint_glow_frames(painter, sample.rect(), palette_color(COLORS["accent_cyan"]), opacity_);
    }
    const auto* middle_row = reinterpret_cast<const QRgb*>(sample.constScanLine(reach));
    const auto colour_at = [middle_row, reach](int distance) {
        return middle_row[std::min(distance, reach)];
    };
    const int width = this->width();
    const int height = this->height();
    const std::array<QRect, 4> sides = edge_sides();
    for (std::size_t index = 0; index < sides.size(); ++index) {
        const QRect& side = sides[index];
        QImage picture(side.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            const int window_y = side.top() + y;
            const int from_top_or_bottom = std::min(window_y, height - 1 - window_y);
            for (int x = 0; x < side.width(); ++x) {
                const int window_x = side.left() + x;
                const int from_sides = std::min(window_x, width - 1 - window_x);
                line[x] = colour_at(std::min(from_top_or_bottom, from_sides));
            }
        }
        side_pictures_[index] = std::move(picture);
    }
}

bool PeakGlowOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void PeakGlowOverlay::paintEvent(QPaintEvent* /*event*/) {
    if (opacity_ <= 0.0) return;
    prepare_sides();
    QPainter painter(this);
    // Whole-pixel copies under the side's own rectangle: Qt blends them directly.
    const std::array<QRect, 4> sides = edge_sides();
    for (std::size_t index = 0; index < sides.size(); ++index) {
        painter.drawImage(sides[index].topLeft(), side_pictures_[index]);
    }
}

}  // namespace kestrova
