// The calibration radar: where the face cross lands, the searching state, and the
// pulse that keeps turning.
#include <QTest>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/calibration_radar.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// The box around every pixel painted exactly in the lock colour, above the status
// line (which shares the colour).
QRect lock_colour_box(CalibrationRadar& radar) {
    // grab() renders the widget as it is now. Pixels are compared by exact RGB value, so
    // antialiased edges in blended shades do not count.
    const QImage image = radar.grab().toImage();
    // The lock colour comes from the active theme; init activates Obsidian, so the value is the
    // same in every test.
    const QRgb lock = palette_color(COLORS["accent_green"]).rgb();
    QRect box;
    // The bottom 40 rows are skipped so the status line, painted in the same colour, stays out of
    // the box. On a 300-pixel radar, rows 0 to 259 are scanned.
    for (int y = 0; y < image.height() - 40; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == lock) box |= QRect(x, y, 1, 1);
    // If no pixel matches, the box stays a null QRect, and isEmpty() is true;
    // no_cross_without_a_face relies on this.
    return box;
}

}  // namespace

class CalibrationRadarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void starts_searching_at_the_centre();
    void cross_marks_the_mirrored_face_data();
    void cross_marks_the_mirrored_face();
    void no_cross_without_a_face();
    void pulse_wraps_after_fifty_steps();
    void pulse_runs_on_its_own();

private:
    // Snapshot of the global palette, taken in init and written back in cleanup.
    Palette saved_colors_;
};

void CalibrationRadarTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void CalibrationRadarTest::cleanup() { COLORS = saved_colors_; }

void CalibrationRadarTest::starts_searching_at_the_centre() {
    CalibrationRadar radar;
    QCOMPARE(radar.target_x(), 0.0);
    QCOMPARE(radar.target_y(), 0.0);
    QVERIFY(!radar.detected());
    QCOMPARE(radar.pulse_counter(), 0);
    QCOMPARE(radar.minimumHeight(), 250);
}

// The expected centres follow 200 − 120·x and 150 + 100·y on this 400 × 300 radar, so x is
// mirrored and y is not. For example, x = −0.5 gives 200 + 60 = 260, and y = 0.5 gives 150 + 50 =
// 200.
void CalibrationRadarTest::cross_marks_the_mirrored_face_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("centre");
    // A 400 × 300 radar has its centre at (200, 150).
    QTest::newRow("face at the right edge is drawn left") << 1.0 << 0.0 << QPoint(80, 150);
    QTest::newRow("face at the left edge is drawn right") << -1.0 << 0.0 << QPoint(320, 150);
    QTest::newRow("face low and to the left") << -0.5 << 0.5 << QPoint(260, 200);
    QTest::newRow("face high up") << 0.0 << -1.0 << QPoint(200, 50);
}

void CalibrationRadarTest::cross_marks_the_mirrored_face() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, centre);
    CalibrationRadar radar;
    radar.resize(400, 300);
    radar.update_tracking(x, y, true);
    QCOMPARE(radar.target_x(), x);
    QCOMPARE(radar.target_y(), y);
    QVERIFY(radar.detected());

    // Two 20-pixel arms, 2 pixels thick, centred on the face.
    const QRect box = lock_colour_box(radar);
    // One pixel of slack in each direction, because the 2-pixel arms give the box an even size,
    // and its centre falls between pixels.
    QVERIFY2(std::abs(box.center().x() - centre.x()) <= 1 &&
                 std::abs(box.center().y() - centre.y()) <= 1,
             qPrintable(QString("cross box %1,%2 %3x%4")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())));
    // Each arm is 20 pixels long, and the bounds leave room for the thickness and for rounding at
    // the ends.
    QVERIFY(box.width() >= 19 && box.width() <= 22);
    QVERIFY(box.height() >= 19 && box.height() <= 22);
}

void CalibrationRadarTest::no_cross_without_a_face() {
    CalibrationRadar radar;
    radar.resize(400, 300);
    // The cross is drawn first, so the empty box later shows it was removed, not that it was never
    // drawn.
    radar.update_tracking(0.5, 0.5, true);
    QVERIFY(!lock_colour_box(radar).isEmpty());
    radar.update_tracking(0.5, 0.5, false);
    QVERIFY(!radar.detected());
    QVERIFY(lock_colour_box(radar).isEmpty());
}

// Each step adds 2, modulo 100. Starting from 0, 49 steps reach 98, and the fiftieth step wraps
// back to 0.
void CalibrationRadarTest::pulse_wraps_after_fifty_steps() {
    CalibrationRadar radar;
    const int start = radar.pulse_counter();
    for (int step = 1; step < 50; ++step) {
        radar.advance_pulse();
        QCOMPARE(radar.pulse_counter(), (start + 2 * step) % 100);
    }
    radar.advance_pulse();
    QCOMPARE(radar.pulse_counter(), start);
}

void CalibrationRadarTest::pulse_runs_on_its_own() {
    CalibrationRadar radar;
    // Hidden, the pulse rests: nobody would see it.
    QVERIFY(!radar.pulse_running());
    radar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&radar));
    const int start = radar.pulse_counter();
    QTRY_VERIFY(radar.pulse_counter() != start);
    // The counter moves only in steps of 2, from an even start, so it stays even.
    QCOMPARE(radar.pulse_counter() % 2, 0);
    radar.hide();
    QVERIFY(!radar.pulse_running());
    const int hidden_at = radar.pulse_counter();
    // 150 ms is long enough for the pulse to tick if its timer were still running after hide().
    QTest::qWait(150);
    QCOMPARE(radar.pulse_counter(), hidden_at);
}

KESTROVA_TEST(CalibrationRadarTest);
#include "test_calibration_radar.moc"
