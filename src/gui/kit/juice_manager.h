// The interface's physical feel: a shake that jolts a widget and settles it back, a
// pulsing glow, and the shadow lift of a card under the pointer. One manager per
// process; every effect runs on the interface thread through Qt's animations.
#pragma once

#include <QString>

#include "gui/kit/styles.h"

class QPropertyAnimation;
class QWidget;

namespace kestrova {

class JuiceManager {
public:
    static JuiceManager& get_instance();

    // Jitters the widget around its current position with shrinking amplitude and
    // ends exactly where it started. A shake started while another is running
    // settles on the first one's starting position. Returns the running animation,
    // which deletes itself when it stops.
    QPropertyAnimation* shake(QWidget* widget, int duration_ms = 400, int magnitude = 8);

    // The heavier jolt of a value that lands (a score).
    QPropertyAnimation* impact_shake(QWidget* widget);

    // Gives the widget a new glow whose blur breathes 5 -> 25 -> 5 every period, without
    // end. An empty colour means the palette's accent_cyan. The animation belongs to
    // the glow effect, so it runs until the widget's effect is replaced.
    QPropertyAnimation* glow_pulse(QWidget* widget, const QString& color = QString(),
                                   int period_ms = 1500);

    // Animates the widget's drop shadow (reused, or new) to the level's blur and
    // offset; the shadow's colour stays. Both animations delete themselves.
    void z_lift(QWidget* widget, const ShadowLevel& level, int duration_ms = 150);

private:
    JuiceManager() = default;
};

}  // namespace kestrova
