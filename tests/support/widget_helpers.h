// Widget helpers shared by the interface test programs.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrova::test {

// Colours equal within the rounding of a render.
inline bool near(QColor actual, QColor expected) {
    constexpr int TOLERANCE = 3;
    return std::abs(actual.red() - expected.red()) <= TOLERANCE &&
           std::abs(actual.green() - expected.green()) <= TOLERANCE &&
           std::abs(actual.blue() - expected.blue()) <= TOLERANCE;
}

// WCAG contrast ratio of two opaque colours (1 for equal colours, 21 for black on white).
inline double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QGraphicsDropShadowEffect* shadow_of(QWidget* widget) {
    return qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect());
}

// Chooses the entry showing `text`; fails the test when there is none.
inline void pick(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

}  // namespace kestrova::test
