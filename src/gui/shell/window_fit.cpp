#include "gui/shell/window_fit.h"

namespace kestrova {

WindowFit fit_window(const QSize& wanted, const QRect& available) {
    if (!available.isValid()) return {WINDOW_MINIMUM_SIZE, QRect(QPoint(0, 0), wanted)};
    // A screen smaller than the minimum still gets the whole window on it.
    const QSize minimum = WINDOW_MINIMUM_SIZE.boundedTo(available.size());
    const QSize size = wanted.expandedTo(minimum).boundedTo(available.size());
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return {minimum, geometry};
}

}  // namespace kestrova
