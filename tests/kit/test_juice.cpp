/*
 * Tests the juice manager's shake and glow-pulse animations and the lift and land calls of the
 * depth mixin, checking both the animations handed back and what ends up on the widget. Each test
 * builds throwaway widgets, asks for an effect, then reads key values and easing directly or lets
 * the event loop run until the animation has finished and deleted itself. The palette in COLORS is
 * shared global state: init saves it and activates Obsidian, and cleanup restores it, so tests
 * that switch themes or trim depth levels do not leak into later ones.
 */
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/juice_manager.h"
#include "gui/kit/styles.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::shadow_of;

namespace {

// Gives the mixin a concrete frame: the mixin is built with the frame's own pointer, so
// apply_depth, lift and land act on this frame's graphics effect.
class DepthFrame : public QFrame, public DepthWidgetMixin {
public:
    explicit DepthFrame(QWidget* parent = nullptr) : QFrame(parent), DepthWidgetMixin(this) {}
};

// Counts the moves a widget is told about.
class MoveCounter : public QObject {
public:
    int count = 0;
    // Returns false so every event still reaches the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move) ++count;
        return false;
    }
};

// Waits until the animation has run to its end and deleted itself.
bool wait_until_gone(QPropertyAnimation* animation) {
    // QPointer turns null once the animation is destroyed, so the wait ends when it deletes
    // itself; gives false if that has not happened within five seconds.
    QPointer<QPropertyAnimation> watched(animation);
    return QTest::qWaitFor([&] { return watched.isNull(); }, 5000);
}

}  // namespace

class JuiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shake_jitters_within_shrinking_bounds_and_settles_data();
    void shake_jitters_within_shrinking_bounds_and_settles();
    void shake_of_magnitude_zero_never_moves();
    void overlapping_shakes_settle_on_the_first_start();
    void impact_shake_is_longer_and_stronger();
    void glow_pulse_breathes_forever_in_the_given_colour();
    void glow_pulse_replaced_by_a_later_call_stops();
    void lift_animates_shadow_to_floating_and_keeps_colour();
    void lift_under_hard_shadow_theme_never_blurs();
    void land_during_lift_shows_resting_shadow_at_once();
    void missing_depth_levels_do_nothing();

private:
    // Copy of the global palette taken before each test, since tests switch themes and replace
    // depth levels.
    Palette saved_colors_;
};

void JuiceTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void JuiceTest::cleanup() { COLORS = saved_colors_; }

// The odd magnitude exercises truncation of the shrinking bound: 15 at step 3 gives 15 * 0.7 =
// 10.5, checked as 10.
void JuiceTest::shake_jitters_within_shrinking_bounds_and_settles_data() {
    QTest::addColumn<int>("magnitude");
    QTest::newRow("default 8") << 8;
    QTest::newRow("odd 15") << 15;
    QTest::newRow("large 40") << 40;
}

void JuiceTest::shake_jitters_within_shrinking_bounds_and_settles() {
    QFETCH(int, magnitude);
    QWidget window;
    QWidget child(&window);
    child.move(30, 40);
    const QPoint home = child.pos();

    // A 120 ms duration keeps the wait for the animation's end short.
    QPropertyAnimation* animation = JuiceManager::get_instance().shake(&child, 120, magnitude);
    QVERIFY(animation);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::InOutQuad);
    const auto keys = animation->keyValues();
    // Ten jitter keys at fractions 0.0 to 0.9, then one final key at 1.0.
    QCOMPARE(keys.size(), 11);
    for (int i = 0; i < 10; ++i) {
        // Qt documents qFuzzyCompare as unreliable when a value is 0.0, so step 0 also passes on
        // an exact match.
        QVERIFY(qFuzzyCompare(keys[i].first, i / 10.0) || (i == 0 && keys[i].first == 0.0));
        // The allowed offset shrinks linearly: with magnitude 8, step 0 allows 8 pixels, step 5
        // allows 4, and step 9 allows 0 because 0.8 truncates, so the last jitter key must already
        // sit at home.
        const int bound = static_cast<int>(magnitude * (1.0 - i / 10.0));
        const QPoint offset = keys[i].second.toPoint() - home;
        QVERIFY2(std::abs(offset.x()) <= bound && std::abs(offset.y()) <= bound,
                 qPrintable(QString("step %1 moved by (%2, %3), bound %4")
                                .arg(i)
                                .arg(offset.x())
                                .arg(offset.y())
                                .arg(bound)));
    }
    // The closing key returns exactly to the start position, so the widget ends where it began.
    QCOMPARE(keys[10].first, 1.0);
    QCOMPARE(keys[10].second.toPoint(), home);

    // Created before the wait so the finished signal is recorded; the count must be exactly one.
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    QVERIFY(wait_until_gone(animation));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(child.pos(), home);
}

// With magnitude zero every bound is zero, so no key may leave home and the widget must receive no
// Move event at all.
void JuiceTest::shake_of_magnitude_zero_never_moves() {
    QWidget window;
    QWidget child(&window);
    child.move(12, 7);
    // Qt defers move events for a hidden widget, so the window is shown and exposed before
    // counting starts.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MoveCounter moves;
    child.installEventFilter(&moves);
    QPropertyAnimation* animation = JuiceManager::get_instance().shake(&child, 100, 0);
    QVERIFY(wait_until_gone(animation));
    QCOMPARE(moves.count, 0);
    QCOMPARE(child.pos(), QPoint(12, 7));
}

// A second shake begun while the first is running must settle on the position the first shake
// started from, not on wherever the jitter has left the widget.
void JuiceTest::overlapping_shakes_settle_on_the_first_start() {
    QWidget window;
    QWidget child(&window);
    child.move(50, 60);
    JuiceManager& juice = JuiceManager::get_instance();
    QPointer<QPropertyAnimation> first = juice.shake(&child, 2000, 30);
    // Waits until the first animation has advanced, so the second call really overlaps a running
    // shake.
    QTRY_VERIFY(first->currentTime() > 0);
    QPropertyAnimation* second = juice.shake(&child, 100, 30);
    // The second shake's final key is the first shake's start, (50, 60).
    QCOMPARE(second->keyValues().last().second.toPoint(), QPoint(50, 60));
    QVERIFY(wait_until_gone(second));
    // By the time the second shake finishes, the first no longer exists.
    QVERIFY(first.isNull());
    QCOMPARE(child.pos(), QPoint(50, 60));
}

// Only the duration of 500 ms and the first key's bound of 15 pixels are checked.
void JuiceTest::impact_shake_is_longer_and_stronger() {
    QWidget window;
    QWidget child(&window);
    QPropertyAnimation* animation = JuiceManager::get_instance().impact_shake(&child);
    QCOMPARE(animation->duration(), 500);
    const QPoint first = animation->keyValues().first().second.toPoint();
    QVERIFY(std::abs(first.x()) <= 15 && std::abs(first.y()) <= 15);
    // Stopped by hand before the window and child go out of scope, since only the set-up is under
    // test.
    animation->stop();
}

// The default pulse animates blurRadius of a zero-offset drop shadow in the accent_cyan token,
// from 5 to 25 and back over 1500 ms, looping forever (loopCount -1); a second call with its own
// colour and duration then takes over the widget.
void JuiceTest::glow_pulse_breathes_forever_in_the_given_colour() {
    QWidget widget;
    JuiceManager& juice = JuiceManager::get_instance();

    QPropertyAnimation* cyan = juice.glow_pulse(&widget);
    QGraphicsDropShadowEffect* effect = shadow_of(&widget);
    QVERIFY(effect);
    QCOMPARE(cyan->targetObject(), effect);
    QCOMPARE(cyan->propertyName(), QByteArray("blurRadius"));
    QCOMPARE(effect->color(), palette_color(COLORS["accent_cyan"]));
    QCOMPARE(effect->offset(), QPointF(0, 0));
    QCOMPARE(cyan->duration(), 1500);
    QCOMPARE(cyan->loopCount(), -1);
    QCOMPARE(cyan->easingCurve().type(), QEasingCurve::InOutSine);
    QCOMPARE(cyan->keyValueAt(0.0).toDouble(), 5.0);
    QCOMPARE(cyan->keyValueAt(0.5).toDouble(), 25.0);
    QCOMPARE(cyan->keyValueAt(1.0).toDouble(), 5.0);
    QCOMPARE(cyan->state(), QAbstractAnimation::Running);

    QPropertyAnimation* red = juice.glow_pulse(&widget, "rgba(255, 0, 51, 0.6)", 800);
    QCOMPARE(shadow_of(&widget)->color(), palette_color("rgba(255, 0, 51, 0.6)"));
    QCOMPARE(red->duration(), 800);
    // The pulse keeps going: one loop ends and the next begins.
    QTRY_VERIFY_WITH_TIMEOUT(red->currentLoop() >= 1, 5000);
    // Still running after a loop boundary shows the pulse does not stop after one pass.
    QCOMPARE(red->state(), QAbstractAnimation::Running);
}

// Starting another pulse must destroy both the earlier animation and the earlier effect, while a
// new effect stays installed.
void JuiceTest::glow_pulse_replaced_by_a_later_call_stops() {
    QWidget widget;
    QPointer<QPropertyAnimation> first = JuiceManager::get_instance().glow_pulse(&widget);
    QPointer<QGraphicsEffect> first_effect = widget.graphicsEffect();
    JuiceManager::get_instance().glow_pulse(&widget);
    QVERIFY(first_effect.isNull());
    QVERIFY(first.isNull());
    QVERIFY(widget.graphicsEffect());
}

// The surface level gives blur 10 at offset (4, 4); lifting animates that same effect to the
// floating level's 25 at (12, 12) and leaves its colour alone.
void JuiceTest::lift_animates_shadow_to_floating_and_keeps_colour() {
    DepthFrame frame;
    frame.apply_depth();
    QGraphicsDropShadowEffect* effect = shadow_of(&frame);
    QVERIFY(effect);
    QCOMPARE(effect->blurRadius(), 10.0);
    QCOMPARE(effect->offset(), QPointF(4, 4));
    const QColor colour = effect->color();

    frame.lift();
    QCOMPARE(shadow_of(&frame), effect);  // the resting shadow is reused
    QTRY_COMPARE(effect->blurRadius(), 25.0);
    QTRY_COMPARE(effect->offset(), QPointF(12, 12));
    QCOMPARE(effect->color(), colour);
    // The animations are children of the effect, so an empty list means the lift has ended and its
    // animations are gone.
    QTRY_VERIFY(effect->findChildren<QPropertyAnimation*>().isEmpty());
}

// Under The Office the lift moves the offset from (4, 4) to (10, 10) while every emitted blur
// value stays 0 and the colour stays opaque black.
void JuiceTest::lift_under_hard_shadow_theme_never_blurs() {
    activate_theme("The Office");
    DepthFrame frame;
    frame.apply_depth();
    QGraphicsDropShadowEffect* effect = shadow_of(&frame);
    QCOMPARE(effect->offset(), QPointF(4, 4));
    QList<qreal> blurs;
    // Recording each emitted blur catches a nonzero value even if it is set back to zero before
    // the final check.
    connect(effect, &QGraphicsDropShadowEffect::blurRadiusChanged, this,
            [&](qreal blur) { blurs << blur; });
    QSignalSpy offsets(effect, &QGraphicsDropShadowEffect::offsetChanged);

    frame.lift();
    QTRY_COMPARE(effect->offset(), QPointF(10, 10));
    QVERIFY(offsets.count() > 0);
    for (qreal blur : blurs) QCOMPARE(blur, 0.0);
    QCOMPARE(effect->blurRadius(), 0.0);
    QCOMPARE(effect->color(), QColor(Qt::black));
}

// Landing mid-lift must not wait for the lift to end: the old effect goes away and the new one
// shows the surface values at once, in rgba(0, 0, 0, 0.4), with no animation attached.
void JuiceTest::land_during_lift_shows_resting_shadow_at_once() {
    DepthFrame frame;
    frame.apply_depth();
    QPointer<QGraphicsEffect> lifting = frame.graphicsEffect();
    frame.lift();
    frame.land();

    QVERIFY(lifting.isNull());  // the lift ran on the old shadow and went with it
    QGraphicsDropShadowEffect* resting = shadow_of(&frame);
    QVERIFY(resting);
    QCOMPARE(resting->blurRadius(), 10.0);
    QCOMPARE(resting->offset(), QPointF(4, 4));
    QCOMPARE(resting->color(), palette_color("rgba(0, 0, 0, 0.4)"));
    QVERIFY(resting->findChildren<QPropertyAnimation*>().isEmpty());
}

// When the palette lacks the depth level a call needs, lift, apply_depth and land all leave the
// current effect in place.
void JuiceTest::missing_depth_levels_do_nothing() {
    DepthFrame frame;
    frame.apply_depth();
    QGraphicsEffect* effect = frame.graphicsEffect();

    // Keeps only the surface level, so the lift has no floating level to move to.
    COLORS.depth = OrderedMap<ShadowLevel>{{"surface", *COLORS.depth.find("surface")}};
    frame.lift();
    QCOMPARE(frame.graphicsEffect(), effect);
    QVERIFY(effect->findChildren<QPropertyAnimation*>().isEmpty());

    // An unknown level name is ignored in the same way.
    frame.apply_depth("heavy");
    QCOMPARE(frame.graphicsEffect(), effect);

    // An empty depth map takes away even the surface level that land returns to.
    COLORS.depth = OrderedMap<ShadowLevel>{};
    frame.land();
    QCOMPARE(frame.graphicsEffect(), effect);
}

KESTROVA_TEST(JuiceTest);
#include "test_juice.moc"
