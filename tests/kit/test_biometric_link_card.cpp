// The biometric link card: which of picture and radar shows after each call, the
// picture fitted to its area, the readouts, the lift under the pointer, and a shadow
// that looks like Qt's own but is not blurred again when a camera frame is drawn.
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTest>
#include <opencv2/core.hpp>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/biometric_link_card.h"
#include "gui/kit/widgets/cached_drop_shadow_effect.h"
#include "gui/kit/widgets/calibration_radar.h"
#include "support/paint_recorder.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::shadow_of;

namespace {

// A flat 640×480 image, 4:3, so the fitting test can compare the shown size with a plain
// aspect-ratio scale.
QImage camera_picture() {
    QImage picture(640, 480, QImage::Format_RGB888);
    picture.fill(Qt::darkGray);
    return picture;
}

// The card on a plain backdrop with room around it for the shadow, as a screen holds it.
struct CardOnBackdrop {
    // Parent of the card, so the card is freed with it and needs no delete of its own.
    QWidget backdrop;
    BiometricLinkCard* card;

    // A 340×280 card at (50, 40) in a 460×380 backdrop leaves 50 and 70 pixels left and right, and
    // 40 and 60 above and below. That is room for the largest tested blur and offset. The opaque
    // fill gives the shadow a known colour to blend into.
    CardOnBackdrop() : card(new BiometricLinkCard(&backdrop)) {
        backdrop.resize(460, 380);
        backdrop.setAutoFillBackground(true);
        QPalette palette = backdrop.palette();
        palette.setColor(QPalette::Window, QColor(210, 205, 190));
        backdrop.setPalette(palette);
        card->setGeometry(50, 40, 340, 280);
    }
};

}  // namespace

// Each test builds its own card. init and cleanup frame every test with the Obsidian theme and
// restore the global colours.
class BiometricLinkCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void starts_with_empty_picture_and_zero_readouts();
    void picture_and_radar_take_turns_data();
    void picture_and_radar_take_turns();
    void picture_fits_its_area();
    void camera_frames_are_drawn_ten_times_a_second_data();
    void camera_frames_are_drawn_ten_times_a_second();
    void readouts_follow_theme_switches();
    void lifts_under_the_pointer();
    void shadow_looks_like_qts_own_data();
    void shadow_looks_like_qts_own();
    void camera_frame_repaints_the_picture_only();

private:
    // A copy of the global COLORS taken in init and written back in cleanup, so a theme switched
    // inside one test does not carry into the next.
    Palette saved_colors_;
};

void BiometricLinkCardTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void BiometricLinkCardTest::cleanup() { COLORS = saved_colors_; }

// A fresh card shows the empty picture label, not the radar, with zeroed readouts, its header and
// the live marker.
void BiometricLinkCardTest::starts_with_empty_picture_and_zero_readouts() {
    BiometricLinkCard card;
    QCOMPARE(card.objectName(), QString("card"));
    QVERIFY(card.radar()->isHidden());
    QVERIFY(!card.picture_label()->isHidden());
    QVERIFY(card.picture_label()->pixmap().isNull());
    QCOMPARE(card.coord_x->text(), QString("COORD_X: 000.00"));
    QCOMPARE(card.coord_y->text(), QString("COORD_Y: 000.00"));
    // The radar keeps at least 160 pixels of height even while hidden.
    QCOMPARE(card.radar()->minimumHeight(), 160);
    const auto* title = card.findChild<QLabel*>("sectionHeader");
    QVERIFY(title);
    QCOMPARE(title->text(), QString("TRACKING FOCUS"));
    QStringList texts;
    for (const QLabel* label : card.findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains("●"));
    QVERIFY(texts.contains("LIVE"));
}

// Each row lists calls replayed in order on a fresh card. It also gives which of radar and picture
// should show, and, when neither a picture nor the radar shows, the label's text.
void BiometricLinkCardTest::picture_and_radar_take_turns_data() {
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("radar_shown");
    QTest::addColumn<bool>("has_picture");
    QTest::addColumn<QString>("text");
    QTest::newRow("camera starting") << QStringList{"start"} << true << false << QString();
    QTest::newRow("first frame replaces the radar")
        << QStringList{"start", "frame"} << false << true << QString();
    QTest::newRow("stopped while starting")
        << QStringList{"start", "stop"} << false << false << QString("LINK_TERMINATED");
    QTest::newRow("stopped after frames") << QStringList{"start", "frame", "frame", "stop"} << false
                                          << false << QString("LINK_TERMINATED");
    QTest::newRow("restarted after a stop")
        << QStringList{"start", "frame", "stop", "start"} << true << false << QString();
    // A frame shows the picture even if tracking was never started.
    QTest::newRow("frame without a start") << QStringList{"frame"} << false << true << QString();
}

void BiometricLinkCardTest::picture_and_radar_take_turns() {
    QFETCH(QStringList, calls);
    QFETCH(bool, radar_shown);
    QFETCH(bool, has_picture);
    QFETCH(QString, text);
    BiometricLinkCard card;
    for (const QString& call : calls) {
        if (call == "start") card.start_tracking();
        if (call == "stop") card.stop_tracking();
        if (call == "frame") card.update_frame(camera_picture());
    }
    // The radar and the picture label are checked against the same flag, so exactly one of them is
    // visible.
    QCOMPARE(!card.radar()->isHidden(), radar_shown);
    // Exactly one of the two shows.
    QCOMPARE(card.picture_label()->isHidden(), radar_shown);
    // With the radar up, the picture label's content is not checked.
    if (radar_shown) return;
    QCOMPARE(!card.picture_label()->pixmap().isNull(), has_picture);
    // Only the stopped rows reach this with no picture; their label reads "LINK_TERMINATED".
    if (!has_picture) QCOMPARE(card.picture_label()->text(), text);
}

// The picture is scaled into the area of its parent widget, keeping 4:3. An area of 380×300 would
// give 380×285, since 380·3/4 = 285 fits under 300.
void BiometricLinkCardTest::picture_fits_its_area() {
    BiometricLinkCard card;
    card.resize(400, 400);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    card.start_tracking();
    // The area is measured before the frame arrives, and the fit is compared against that size.
    const QSize area = card.picture_label()->parentWidget()->size();
    card.update_frame(QPixmap::fromImage(camera_picture()));
    QVERIFY(card.radar()->isHidden());
    QVERIFY(card.picture_label()->isVisible());
    const QSize shown = card.picture_label()->pixmap().size();
    // 4:3 kept, touching the area on one side and inside it on the other.
    QVERIFY2(shown == camera_picture().size().scaled(area, Qt::KeepAspectRatio),
             qPrintable(QString("%1x%2 in %3x%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(area.width())
                            .arg(area.height())));
    // The 400×400 card leaves the picture area at least 280×160.
    QVERIFY(area.width() >= 280 && area.height() >= 160);
}

// Arrival times are in milliseconds from the start of tracking. In the 30-frame row, frames at 0,
// 100 and 200 are drawn and the two between each are skipped. In the burst row, a frame 95 ms
// after the last drawn one is still expected to draw, so the gap is not a strict 100 ms.
void BiometricLinkCardTest::camera_frames_are_drawn_ten_times_a_second_data() {
    QTest::addColumn<QList<int>>("arrivals_ms");
    // "x": drawn, ".": left out, one character a frame.
    QTest::addColumn<QString>("drawn");
    QTest::newRow("a 30-frame camera: every third frame")
        << QList<int>{0, 33, 66, 100, 133, 166, 200} << QString("x..x..x");
    QTest::newRow("a slow camera: every frame") << QList<int>{0, 120, 240, 500} << QString("xxxx");
    QTest::newRow("a burst after a pause")
        << QList<int>{0, 1000, 1001, 1002, 1095} << QString("xx..x");
    // A restarted capture draws its first frame at once.
    QTest::newRow("restart") << QList<int>{0, -1, 10} << QString("x-x");
}

// Arrival times are handed to show_camera_frame as time points, so no real time passes. Three
// signs must agree with each row: the return value, a new pixmap cache key and a changed readout.
void BiometricLinkCardTest::camera_frames_are_drawn_ten_times_a_second() {
    QFETCH(QList<int>, arrivals_ms);
    QFETCH(QString, drawn);
    BiometricLinkCard card;
    card.resize(400, 400);
    card.start_tracking();
    const auto start = BiometricLinkCard::Clock::now();
    for (qsizetype i = 0; i < arrivals_ms.size(); ++i) {
        if (arrivals_ms[i] < 0) {
            card.stop_tracking();
            card.start_tracking();
            continue;
        }
        // Each frame another face position and shade, so a drawn one is seen.
        const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar::all(static_cast<double>(i * 20)));
        FaceLandmarks face;
        face.detected = true;
        // face_x of 100 + i makes each drawn readout new. With i = 3 it reads "COORD_X: 103.00",
        // padded to three digits.
        face.face_x = 100 + static_cast<int>(i);
        face.face_y = 50;
        // A drawn frame sets a new pixmap and so a new cache key; a skipped one leaves the key as
        // it was.
        const qint64 before = card.picture_label()->pixmap().cacheKey();
        const QString readout = card.coord_x->text();
        const bool expected = drawn[i] == QLatin1Char('x');
        const bool shown =
            card.show_camera_frame(frame, face, start + std::chrono::milliseconds(arrivals_ms[i]));
        QCOMPARE(shown, expected);
        QCOMPARE(card.picture_label()->pixmap().cacheKey() != before, expected);
        QCOMPARE(card.coord_x->text() != readout, expected);
        if (expected)
            QCOMPARE(card.coord_x->text(),
                     QStringLiteral("COORD_X: %1.00").arg(100 + i, 3, 10, QLatin1Char('0')));
    }
    // Every row ends with a drawn frame, so the radar stays hidden.
    QVERIFY(card.radar()->isHidden());
}

// Under Obsidian the readouts use accent_blue with no background. After switching to Pinky Pie and
// calling update_theme, they gain the translucent background as well.
void BiometricLinkCardTest::readouts_follow_theme_switches() {
    BiometricLinkCard card;
    QVERIFY(card.coord_x->styleSheet().contains(COLORS["accent_blue"]));
    QVERIFY(!card.coord_x->styleSheet().contains("rgba(255, 245, 248, 0.4)"));
    activate_theme("Pinky Pie");
    card.update_theme();
    // Only Pinky Pie gives the readouts a background of their own.
    for (const QLabel* readout : {card.coord_x, card.coord_y}) {
        QVERIFY(readout->styleSheet().contains("rgba(255, 245, 248, 0.4)"));
        QVERIFY(readout->styleSheet().contains(COLORS["accent_blue"]));
    }
    QVERIFY(card.styleSheet().contains(COLORS["struct_gray"]));
    QVERIFY(card.picture_label()->styleSheet().contains(COLORS["surface_1"]));
}

// Resting shadow is blur 10 at offset (4, 4). Entering lifts it to blur 25 at (12, 12), which may
// arrive later and is retried. Leaving drops it back at once.
void BiometricLinkCardTest::lifts_under_the_pointer() {
    BiometricLinkCard card;
    QCOMPARE(shadow_of(&card)->blurRadius(), 10.0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&card, &enter);
    QTRY_COMPARE(shadow_of(&card)->blurRadius(), 25.0);
    QTRY_COMPARE(shadow_of(&card)->offset(), QPointF(12, 12));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    QCOMPARE(shadow_of(&card)->blurRadius(), 10.0);
    QCOMPARE(shadow_of(&card)->offset(), QPointF(4, 4));
}

// Rows cover rest, lift, a light theme, a shadow with no offset, and one with no blur and a
// negative vertical offset.
void BiometricLinkCardTest::shadow_looks_like_qts_own_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<qreal>("blur");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("resting") << QString("Obsidian") << 10.0 << QPointF(4, 4);
    QTest::newRow("lifted") << QString("Obsidian") << 25.0 << QPointF(12, 12);
    QTest::newRow("light theme") << QString("Pinky Pie") << 10.0 << QPointF(4, 4);
    QTest::newRow("no offset") << QString("Obsidian") << 6.0 << QPointF(0, 0);
    QTest::newRow("offset only") << QString("Obsidian") << 0.0 << QPointF(5, -3);
}

// The card's kept shadow and a fresh QGraphicsDropShadowEffect get the same blur, offset and
// colour, and their grabs must differ by at most 2 in any channel. Setting the new effect makes Qt
// delete the kept one, so kept is not touched after that.
void BiometricLinkCardTest::shadow_looks_like_qts_own() {
    QFETCH(QString, theme);
    QFETCH(qreal, blur);
    QFETCH(QPointF, offset);
    activate_theme(theme);
    CardOnBackdrop scene;
    scene.card->update_frame(camera_picture());
    auto* kept = scene.card->shadow();
    QVERIFY(kept);
    kept->setBlurRadius(blur);
    kept->setOffset(offset);
    kept->setColor(QColor(0, 0, 0, 160));
    // The first grab blurs the shadow; the second must come from the kept picture and match it
    // exactly.
    const QImage cached = scene.backdrop.grab().toImage();
    // Drawn twice more: from the kept picture, still the same.
    QCOMPARE(scene.backdrop.grab().toImage(), cached);

    auto* own = new QGraphicsDropShadowEffect;
    own->setBlurRadius(blur);
    own->setOffset(offset);
    own->setColor(QColor(0, 0, 0, 160));
    scene.card->setGraphicsEffect(own);
    const QImage reference = scene.backdrop.grab().toImage();
    // With the effect off the grab must differ, proving the reference really holds a shadow.
    own->setEnabled(false);
    QVERIFY(scene.backdrop.grab().toImage() != reference);  // the shadow shows
    const int difference = test::largest_channel_difference(cached, reference);
    QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
}

// After the first frame has been painted, three more frames must neither blur the shadow again nor
// repaint anything outside the picture.
void BiometricLinkCardTest::camera_frame_repaints_the_picture_only() {
    CardOnBackdrop scene;
    scene.backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.backdrop));
    scene.card->start_tracking();
    scene.card->update_frame(camera_picture());
    QTRY_VERIFY(scene.card->shadow()->blur_count() > 0);
    QTest::qWait(50);  // the first frame's paints
    const int blurs = scene.card->shadow()->blur_count();

    const test::PaintRecorder painted(scene.card);
    // The label's geometry is relative to its parent, so it is moved by that parent's position to
    // compare it with regions painted on the card.
    const QRect picture = scene.card->picture_label()->geometry().translated(
        scene.card->picture_label()->parentWidget()->pos());
    for (int shade = 1; shade <= 3; ++shade) {
        QImage next = camera_picture();
        next.fill(QColor(40 * shade, 60, 90));
        scene.card->update_frame(next);
        QTRY_VERIFY(!painted.regions.isEmpty());
    }
    QTest::qWait(50);
    // Frames that only change the picture leave the blur count as it was.
    QCOMPARE(scene.card->shadow()->blur_count(), blurs);
    for (const QRegion& region : painted.regions)
        QVERIFY2(picture.contains(region.boundingRect()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(region.boundingRect().x())
                                .arg(region.boundingRect().y())
                                .arg(region.boundingRect().width())
                                .arg(region.boundingRect().height())));

    // A new size is blurred again, once.
    scene.card->resize(300, 260);
    // A resize changes the shadow's size, so exactly one new blur follows.
    QTRY_COMPARE(scene.card->shadow()->blur_count(), blurs + 1);
}

// Registers the test class with the project's test runner.
KESTROVA_TEST(BiometricLinkCardTest);
#include "test_biometric_link_card.moc"
