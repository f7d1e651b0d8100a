// The cyan glow around the window at peak focus: a pulsing frame drawn by a
// transparent layer over everything else in the window, so no screen covers it.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>

class QPropertyAnimation;

namespace kestrova {

class PeakGlowOverlay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal peak_glow_opacity READ opacity WRITE set_opacity)
public:
    // Covers `window` and follows its size.
    explicit PeakGlowOverlay(QWidget* window);

    // Starts the pulse (0.1 → 0.6 every second, without end) unless it runs.
    void start();
    // Stops the pulse and takes the glow away at once.
    void stop();

    qreal opacity() const { return opacity_; }
    void set_opacity(qreal opacity);
    QPropertyAnimation* animation() const { return animation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The frame reaches this far in from the window's edge (its innermost line, 12 px in).
    static constexpr int EDGE_BAND = 13;
    // Opacity steps over 0–1 that are drawn; finer changes wait for the next step. The
    // pulse crosses 0.5 a second: about 12 repaints a second, each of which repaints
    // every widget under the band as well.
    static constexpr int OPACITY_STEPS = 24;

    // The band's four sides (top and bottom the full width, left and right between them).
    std::array<QRect, 4> edge_sides() const;
    // The sides' pictures for the current opacity, made again when it or the size changes.
    void prepare_sides();

    qreal opacity_ = 0.0;
    int painted_step_ = 0;
    QPropertyAnimation* animation_ = nullptr;
    // Drawn with plain image copies: a translucent fill of a tall strip, or any paint
    // under a clip that is not one rectangle, is split by Qt over its thread pool, whose
    // waking cost more than the drawing itself.
    std::array<QImage, 4> side_pictures_;
    qreal pictured_opacity_ = -1.0;
    QSize pictured_size_;
};

}  // namespace kestrova
