// Focus state, distractions and focus time, frame by frame with chosen times.
#include <QTest>

#include "support/test_registry.h"
#include "vision/focus_meter.h"

using namespace kestrova;

namespace {

using Time = FocusMeter::Time;

Time at(double seconds) {
    return Time() +
           std::chrono::round<FocusMeter::Clock::duration>(std::chrono::duration<double>(seconds));
}

// Frames as "time:flag" with flag L (face, looking), A (face, looking away) or N (no
// face although the camera said looking); the result lists the events as
// "lost@t", "distraction@t", "restored@t".
QStringList run(FocusMeter& meter, const QString& frames) {
    QStringList events;
    meter.start(at(0));
    for (const QString& frame : frames.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = frame.split(':');
        const double time = parts[0].toDouble();
        const QString flag = parts[1];
        const FaceLandmarks face{flag != "N", 320, 240};
        const auto happened = meter.on_frame(at(time), flag != "A", face);
        if (happened.focus_lost) events << "lost@" + parts[0];
        if (happened.distraction_detected) events << "distraction@" + parts[0];
        if (happened.focus_restored) events << "restored@" + parts[0];
    }
    return events;
}

// Frames every 0.1 s from `from` to `to` (inclusive) with one flag.
QString frames(double from, double to, const QString& flag) {
    QStringList list;
    for (int tenth = static_cast<int>(from * 10 + 0.5); tenth <= static_cast<int>(to * 10 + 0.5);
         ++tenth) {
        list << QString::number(tenth / 10.0) + ":" + flag;
    }
    return list.join(' ');
}

}  // namespace

class FocusMeterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void events_data();
    void events();
    void focus_share_and_penalties();
    void nothing_seen_means_full_focus();
    void reset_starts_a_new_measurement();
};

void FocusMeterTest::events_data() {
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("distractions");

    QTest::newRow("looking all along") << frames(0.1, 3, "L") << QStringList{} << 0;
    QTest::newRow("a glance of 0.3 s")
        << frames(0.1, 1, "L") + " " + frames(1.1, 1.3, "A") + " " + frames(1.4, 2, "L")
        << QStringList{"restored@1.4"} << 0;
    QTest::newRow("away for 5 s") << frames(0.1, 1, "L") + " " + frames(1.1, 6, "A") + " 6.1:L"
                                  << QStringList{"lost@1.6", "distraction@3.1", "distraction@5.1",
                                                 "restored@6.1"}
                                  << 2;
    // The grace period and the threshold pass between two frames: both fire together.
    QTest::newRow("one late frame")
        << "0.1:A 2.5:A 2.6:L" << QStringList{"lost@2.5", "distraction@2.5", "restored@2.6"} << 1;
    QTest::newRow("no face counts as away") << frames(0.1, 1, "N") << QStringList{"lost@0.6"} << 0;
    QTest::newRow("exactly at the grace period") << "1:A 1.5:A" << QStringList{"lost@1.5"} << 0;
}

void FocusMeterTest::events() {
    QFETCH(QString, frames);
    QFETCH(QStringList, expected);
    QFETCH(int, distractions);
    FocusMeter meter;
    QCOMPARE(run(meter, frames), expected);
    QCOMPARE(meter.stats().total_distractions, distractions);
}

void FocusMeterTest::focus_share_and_penalties() {
    // 60 s tracked, 45 s of it looking: each interval counts by the frame that ends it.
    FocusMeter watched;
    run(watched, frames(1, 45, "L") + " 60:A");
    QCOMPARE(watched.stats().focus_percent, 75);
    QCOMPARE(watched.stats().face_x, 320);
    QCOMPARE(watched.stats().face_y, 240);

    FocusMeter distracted;
    run(distracted, "0.1:A 2.1:A 4.1:A 6.1:A");
    const FocusStats stats = distracted.stats();
    QCOMPARE(stats.total_distractions, 3);
    QCOMPARE(stats.penalty_seconds, 15);
    QCOMPARE(stats.penalty_percent, 6.0);
    QVERIFY(!distracted.focused());

    // The user's settings: a longer grace period and threshold, other costs.
    FocusMeter configured;
    configured.set_grace_period(1.0);
    configured.set_threshold(3.0);
    configured.set_penalties(10, 1.5);
    QCOMPARE(run(configured, "0.1:A 0.9:A 1.1:A 2.1:A 4.2:A"),
             (QStringList{"lost@1.1", "distraction@4.2"}));
    QCOMPARE(configured.stats().penalty_seconds, 10);
    QCOMPARE(configured.stats().penalty_percent, 1.5);

    // A threshold of nothing would count a distraction on every frame.
    FocusMeter hasty;
    hasty.set_threshold(0);
    run(hasty, "0.1:A 0.7:A 0.8:A 0.9:A 1.0:A 1.1:A");
    QCOMPARE(hasty.stats().total_distractions, 1);
}

void FocusMeterTest::nothing_seen_means_full_focus() {
    FocusMeter meter;
    meter.start(at(0));
    const FocusStats stats = meter.stats();
    QCOMPARE(stats.focus_percent, 100);
    QCOMPARE(stats.total_distractions, 0);
    QCOMPARE(stats.penalty_seconds, 0);
    QCOMPARE(stats.penalty_percent, 0.0);
}

void FocusMeterTest::reset_starts_a_new_measurement() {
    FocusMeter meter;
    run(meter, "1:A 4:A");
    QCOMPARE(meter.stats().total_distractions, 1);
    QCOMPARE(meter.stats().focus_percent, 0);
    meter.reset();
    QVERIFY(meter.focused());
    QCOMPARE(meter.stats().focus_percent, 100);
    QCOMPARE(meter.stats().total_distractions, 0);
    QCOMPARE(meter.stats().face_x, 320);  // the face position stays

    // Started again at 10 s: the first interval runs from the start.
    meter.start(at(10));
    meter.on_frame(at(12), true, {true, 1, 1});
    meter.on_frame(at(14), false, {true, 1, 1});
    QCOMPARE(meter.stats().focus_percent, 50);
}

KESTROVA_TEST(FocusMeterTest);
#include "test_focus_meter.moc"
