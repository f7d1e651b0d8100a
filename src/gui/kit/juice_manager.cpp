/*
 * Builds each effect as a QPropertyAnimation whose parent is the widget or its shadow effect, so
 * Qt deletes the animations along with their owner. shake moves the widget through random
 * keyframes and tags its animation by object name so a later shake can find it. glow_pulse and
 * z_lift animate the blur and offset of a QGraphicsDropShadowEffect.
 */
#include "gui/kit/juice_manager.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QWidget>

namespace kestrova {

namespace {

// Only a direct child carrying this name counts as the running shake.
const char* const SHAKE_NAME = "juiceShake";
constexpr int SHAKE_STEPS = 10;

int random_offset(int amplitude) {
    // bounded excludes its upper bound, hence the +1: the offset falls anywhere from -amplitude to
    // amplitude, and is 0 when the amplitude is 0.
    return QRandomGenerator::global()->bounded(-amplitude, amplitude + 1);
}

}  // namespace

JuiceManager& JuiceManager::get_instance() {
    static JuiceManager instance;
    return instance;
}

QPropertyAnimation* JuiceManager::shake(QWidget* widget, int duration_ms, int magnitude) {
    if (!widget) return nullptr;
    QPoint home = widget->pos();
    // Taking the start from a widget that is still jittering would leave it
    // displaced for good; settle on where the running shake would have ended.
    if (auto* running =
            widget->findChild<QPropertyAnimation*>(SHAKE_NAME, Qt::FindDirectChildrenOnly)) {
        // The end value is the home the earlier shake was set to return to.
        home = running->endValue().toPoint();
        // Clearing the name means a later lookup cannot take this stopped animation for the
        // running shake.
        running->setObjectName(QString());
        running->stop();
    }

    auto* animation = new QPropertyAnimation(widget, "pos", widget);
    animation->setObjectName(SHAKE_NAME);
    animation->setDuration(duration_ms);
    for (int step = 0; step < SHAKE_STEPS; ++step) {
        const double progress = static_cast<double>(step) / SHAKE_STEPS;
        // With magnitude 8: step 5 gives progress 0.5 and amplitude 4, and step 9 gives 8 x 0.1,
        // which truncates to 0.
        const int amplitude = static_cast<int>(magnitude * (1.0 - progress));
        animation->setKeyValueAt(progress,
                                 home + QPoint(random_offset(amplitude), random_offset(amplitude)));
    }
    // The last key pins the end exactly on home, whatever the random offsets were.
    animation->setKeyValueAt(1.0, home);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QPropertyAnimation* JuiceManager::impact_shake(QWidget* widget) { return shake(widget, 500, 15); }

QPropertyAnimation* JuiceManager::glow_pulse(QWidget* widget, const QString& color, int period_ms) {
    if (!widget) return nullptr;
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setBlurRadius(0);
    effect->setColor(palette_color(color.isEmpty() ? COLORS["accent_cyan"] : color));
    effect->setOffset(0, 0);
    // setGraphicsEffect deletes the widget's previous effect, and with it any animations that are
    // its children.
    widget->setGraphicsEffect(effect);

    auto* animation = new QPropertyAnimation(effect, "blurRadius", effect);
    animation->setDuration(period_ms);
    animation->setKeyValueAt(0.0, 5.0);
    animation->setKeyValueAt(0.5, 25.0);
    animation->setKeyValueAt(1.0, 5.0);
    animation->setEasingCurve(QEasingCurve::InOutSine);
    // A loop count of -1 repeats the animation until it is stopped or its effect is deleted.
    animation->setLoopCount(-1);
    animation->start();
    return animation;
}

void JuiceManager::z_lift(QWidget* widget, const ShadowLevel& level, int duration_ms) {
    if (!widget) return;
    // An existing drop shadow is reused so its colour stays; any other kind of effect is replaced
    // by a new shadow.
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsDropShadowEffect(widget);
        widget->setGraphicsEffect(effect);
    }

    auto* blur = new QPropertyAnimation(effect, "blurRadius", effect);
    blur->setDuration(duration_ms);
    // Starting from the effect's current values lets a lift that is interrupted halfway continue
    // from where it is.
    blur->setStartValue(effect->blurRadius());
    blur->setEndValue(level.blur_radius);
    blur->setEasingCurve(QEasingCurve::OutCubic);

    auto* offset = new QPropertyAnimation(effect, "offset", effect);
    offset->setDuration(duration_ms);
    offset->setStartValue(effect->offset());
    offset->setEndValue(level.offset);
    offset->setEasingCurve(QEasingCurve::OutCubic);

    // Both animations share the same duration and curve and start together, so blur and offset
    // move in step.
    blur->start(QAbstractAnimation::DeleteWhenStopped);
    offset->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace kestrova
