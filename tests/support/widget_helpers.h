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

#include "gui/kit/styles.h"

namespace kestrova::test {

// Colours equal within the rounding of a render.
inline bool near(QColor actual, QColor expected) {
    constexpr int TOLERANCE = 3;
    return std::abs(actual.red() - expected.red()) <= TOLERANCE &&
           std::abs(actual.green() - expected.green()) <= TOLERANCE &&
           std::abs(actual.blue() - expected.blue()) <= TOLERANCE;
}

// WCAG contrast ratio of two opaque colours (1 for equal colours, 21 for black on white).
inline double contrast(const QColor& a, const QColor& b) { return contrast_ratio(a, b); }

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
