// Where and how large the main window opens: never larger than the screen's free
// area, never smaller than the layouts need unless the screen itself is smaller.
#pragma once

#include <QRect>
#include <QSize>

namespace kestrova {

// The smallest size at which every screen lays out without cutting text.
inline constexpr QSize WINDOW_MINIMUM_SIZE{1280, 720};
// The size the window opens at when the screen has room for it.
inline constexpr QSize WINDOW_OPENING_SIZE{1400, 900};

struct WindowFit {
    QSize minimum;
    QRect geometry;
};

// The minimum and the opening geometry for a screen whose free area (without
// panels and docks) is `available`: the wanted size clipped to that area, centred in it.
WindowFit fit_window(const QSize& wanted, const QRect& available);

}  // namespace kestrova
