// The peak glow's picture: drawn from per-side images, it must give the pixels of the
// designed frames (a 4 px band, then fading 1 px lines) at every opacity and size,
// corners included, over whatever the window shows under it.
#include <QPainter>
#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "gui/kit/styles.h"
#include "gui/session/peak_glow_overlay.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// The glow as designed, drawn with plain fills: the reference the overlay must match.
QImage designed_glow(QSize size, QColor under, qreal opacity) {
    // The image is filled with the window colour first, so each translucent fill below blends over
    // it the same way the overlay blends over the window.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    QPainter painter(&image);
    QColor colour = palette_color(COLORS["accent_cyan"]);
    // Draws a hollow rectangle as four fills: the top and bottom strips span the full width, and
    // the side strips cover only the height between them. No pixel is blended twice. For 320x200
    // at thickness 4, the strips cover rows 0–3 and 196–199, and the sides cover rows 4–195 (192
    // rows).
    const auto frame = [&painter, &colour](const QRect& outer, int thickness) {
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), thickness), colour);
        painter.fillRect(
            QRect(outer.left(), outer.bottom() - thickness + 1, outer.width(), thickness), colour);
        const int side = outer.height() - 2 * thickness;
        painter.fillRect(QRect(outer.left(), outer.top() + thickness, thickness, side), colour);
        painter.fillRect(
            QRect(outer.right() - thickness + 1, outer.top() + thickness, thickness, side), colour);
    };
    const QRect all(QPoint(0, 0), size);
    // The outer 4 px band, insets 0 to 3, at the full opacity.
    colour.setAlphaF(static_cast<float>(opacity));
    frame(all, 4);
    // Line i's alpha is opacity × (1 − i/10) × 0.25. At opacity 0.6, i = 1 gives 0.135 and i = 9
    // gives 0.015. With k = i + 2, the pair sits at insets k−1 and k, so insets 3 to 10 are each
    // blended by two neighbouring lines. Insets 2 and 3 also lie on the band.
    for (int i = 1; i <= 9; ++i) {
        colour.setAlphaF(static_cast<float>(opacity * (1.0 - i / 10.0) * 0.25));
        const int k = i + 2;
        frame(all.adjusted(k - 1, k - 1, -(k - 1), -(k - 1)), 1);
        frame(all.adjusted(k, k, -k, -k), 1);
    }
    return image;
}

// Compares red, green and blue only, because both images are RGB32 by then. It reads b at a's
// coordinates, so the sizes must already match. Identical images give 0.
int largest_channel_difference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

}  // namespace

class PeakGlowOverlayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void draws_the_designed_frames_data();
    void draws_the_designed_frames();
};

void PeakGlowOverlayTest::draws_the_designed_frames_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<QColor>("under");
    // The rows vary the opacity and the colour under the glow. The odd size puts the right and
    // bottom edges at odd coordinates. At 40x30 the innermost frame, at inset 11, is only 18x8.
    QTest::newRow("faint, dark window") << QSize(320, 200) << 0.1 << QColor("#101820");
    QTest::newRow("middle, light window") << QSize(320, 200) << 0.35 << QColor("#f0f0e8");
    QTest::newRow("brightest") << QSize(320, 200) << 0.6 << QColor("#202020");
    QTest::newRow("odd size") << QSize(301, 177) << 0.5 << QColor("#335577");
    QTest::newRow("small") << QSize(40, 30) << 0.6 << QColor("#000000");
}

void PeakGlowOverlayTest::draws_the_designed_frames() {
    QFETCH(QSize, size);
    QFETCH(qreal, opacity);
    QFETCH(QColor, under);
    QWidget window;
    // An auto-filled window with this palette paints `under` behind the overlay, matching the fill
    // in designed_glow.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, under);
    window.setPalette(palette);
    window.resize(size);
    PeakGlowOverlay glow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    glow.start();
    // Pausing stops the animation from moving the opacity, so the value set next is the one that
    // gets drawn.
    glow.animation()->pause();
    glow.set_opacity(opacity);

    // Dropping alpha leaves only the colour on screen to compare.
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage designed =
        designed_glow(size, under, opacity).convertToFormat(QImage::Format_RGB32);
    // Checked first, because largest_channel_difference indexes both images by the drawn one's
    // size.
    QCOMPARE(drawn.size(), designed.size());
    // One level of rounding: the overlay blends the frames' colours once, not line by line.
    QVERIFY2(largest_channel_difference(drawn, designed) <= 2,
             qPrintable(QString::number(largest_channel_difference(drawn, designed))));
}

KESTROVA_TEST(PeakGlowOverlayTest);
#include "test_peak_glow_overlay.moc"
