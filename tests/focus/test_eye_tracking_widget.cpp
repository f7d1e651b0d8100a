// The focus tracker and the widget that shows it: signals and status line frame by
// frame, and a whole run on a recorded camera.
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "gui/focus/eye_tracking_widget.h"
#include "gui/study_session/focus_tracker.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/face_video.h"

using namespace kestrova;

namespace {

// A tracker and the widget showing it.
struct Watched {
    // Both members are built before this body runs, so the tracker exists when the widget starts
    // watching it; the widget is declared last and is destroyed first.
    Watched() { widget.watch(&tracker); }
    FocusTracker tracker;
    EyeTrackingWidget widget;
};

// A QSignalSpy counts only emissions after it is built, so the spies must exist before any frame
// is fed.
struct Spies {
    explicit Spies(FocusTracker& tracker)
        : lost(&tracker, &FocusTracker::focus_lost),
          restored(&tracker, &FocusTracker::focus_restored),
          distractions(&tracker, &FocusTracker::distraction_detected) {}
    QSignalSpy lost;
    QSignalSpy restored;
    QSignalSpy distractions;
};

// The label is found by object name; if it is renamed, findChild returns nullptr and this
// dereference crashes instead of failing the check.
QString status_of(const EyeTrackingWidget& widget) {
    return widget.findChild<QLabel*>("eyeTrackingStatus")->text();
}

QString video_text_of(const EyeTrackingWidget& widget) {
    return widget.findChild<QLabel*>("eyeTrackingVideo")->text();
}

}  // namespace

class EyeTrackingWidgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and writes a default AppConfig, so settings from one test do
    // not carry into the next.
    void init() { save_config(AppConfig{}); }
    void starts_focused_with_full_marks();
    void looking_away_frame_by_frame();
    void runs_on_a_recorded_camera();
    void a_camera_that_never_opens_costs_nothing();
    void missing_camera_support_is_shown();

private:
    // Holds the recorded video and the missing module paths for every test in this object.
    QTemporaryDir dir_;
};

void EyeTrackingWidgetTest::starts_focused_with_full_marks() {
    Watched w;
    EyeTrackingWidget& widget = w.widget;
    QCOMPARE(status_of(widget), QString("FOCUSED"));
    QCOMPARE(video_text_of(widget), QString("Camera initializing..."));
    QVERIFY(widget.findChild<QLabel*>("eyeTrackingTitle")->text() == "Eye Tracking Monitor");
    const FocusStats stats = w.tracker.stats();
    QCOMPARE(stats.focus_percent, 100);
    QCOMPARE(stats.total_distractions, 0);
    QVERIFY(widget.get_current_frame_pixmap().isNull());
}

void EyeTrackingWidgetTest::looking_away_frame_by_frame() {
    Watched w;
    EyeTrackingWidget& widget = w.widget;
    // The pinned clock reads now in seconds and turns it into milliseconds after
    // FocusMeter::Time()'s epoch; feed advances now by 0.1 s per frame.
    double now = 0;
    w.tracker.set_clock([&now] {
        return FocusMeter::Time() + std::chrono::milliseconds(static_cast<int>(now * 1000));
    });
    Spies spies(w.tracker);
    test::ConsoleCapture output;
    const cv::Mat frame = test::face_picture();
    const auto feed = [&](double until, bool looking) {
        // The 1e-9 margin absorbs rounding: ten additions of 0.1 give 0.9999999999999999, which is
        // below 1.0, so without the margin an eleventh frame would be fed.
        for (; now < until - 1e-9; now += 0.1)
            w.tracker._process_frame(frame, looking, FaceLandmarks{true, 300, 120});
    };
    feed(1.0, true);
    // For five seconds away the test expects one focus_lost, two distraction_detected signals and
    // no restore.
    feed(6.0, false);  // away for 5 s
    QCOMPARE(status_of(widget), QString("LOOK AT SCREEN!"));
    QCOMPARE(spies.lost.size(), 1);
    QCOMPARE(spies.distractions.size(), 2);
    QCOMPARE(spies.restored.size(), 0);
    // Half a second of looking at the screen is enough to restore focus.
    feed(6.5, true);
    QCOMPARE(spies.restored.size(), 1);
    QCOMPARE(status_of(widget), QString("FOCUSED"));
    QCOMPARE(output.text(), std::string("[EyeTracking] Focus lost signal emitted\n"
                                        "[EyeTracking] Distraction #1 detected\n"
                                        "[EyeTracking] Distraction #2 detected\n"));
    QCOMPARE(w.tracker.face_coordinates(), std::make_pair(300, 120));
    QVERIFY(!widget.get_current_frame_pixmap().isNull());
    QVERIFY(w.tracker.measured());

    // reset clears the distraction count and sets the focus percentage back to 100, but the last
    // face coordinates are kept.
    w.tracker.reset();
    QCOMPARE(w.tracker.stats().total_distractions, 0);
    QCOMPARE(w.tracker.stats().focus_percent, 100);
    QCOMPARE(w.tracker.face_coordinates(), std::make_pair(300, 120));
}

void EyeTrackingWidgetTest::runs_on_a_recorded_camera() {
    // A second of the face, then a second and a half of an empty room, in a loop.
    std::vector<cv::Mat> frames(30, test::face_picture());
    frames.insert(frames.end(), 45, test::blank_frame());
    const std::string video = test::write_video(dir_.path().toStdString(), "away", frames);
    // The environment variable points the camera at the recorded file instead of a device.
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);

    Watched w;
    EyeTrackingWidget& widget = w.widget;
    Spies spies(w.tracker);
    w.tracker.start(0, true);
    QVERIFY(w.tracker._camera_worker());
    // Because the video loops, a loss is followed later by a restore; each wait allows up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(spies.lost.size() >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(spies.restored.size() >= 1, 30000);
    QVERIFY(!widget.get_current_frame_pixmap().isNull());
    const FocusStats stats = w.tracker.stats();
    // The run includes both face frames and empty-room frames, so the percentage must lie strictly
    // between 0 and 100.
    QVERIFY(stats.focus_percent > 0 && stats.focus_percent < 100);

    w.tracker.stop();
    QVERIFY(!w.tracker._camera_worker());
    QCOMPARE(video_text_of(widget), QString("Camera stopped"));
    // Frames still queued from the stopped capture change nothing.
    const int lost = spies.lost.size();
    QTest::qWait(200);
    QCOMPARE(spies.lost.size(), lost);
    QCOMPARE(video_text_of(widget), QString("Camera stopped"));
}

void EyeTrackingWidgetTest::a_camera_that_never_opens_costs_nothing() {
    // The file does not exist, so the camera never opens; the worker must end by itself within 20
    // s. processEvents then delivers anything it queued before the stats are read.
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", dir_.path().toStdString() + "/none.avi");
    FocusTracker tracker;
    tracker.start(0, true);
    QVERIFY(tracker._camera_worker()->wait(20000));
    QCoreApplication::processEvents();
    QCOMPARE(tracker.stats().focus_percent, 100);
    QCOMPARE(tracker.stats().total_distractions, 0);
    QVERIFY(!tracker.measured());
    tracker.stop();
}

void EyeTrackingWidgetTest::missing_camera_support_is_shown() {
    // The module path names a library that does not exist; start reports exactly one camera_error
    // before returning, because the count is checked without waiting, and the tracker does not
    // run.
    test::ScopedEnvVar module("KESTROVA_CAMERA_MODULE", dir_.path().toStdString() + "/gone.so");
    Watched w;
    QSignalSpy errors(&w.tracker, &FocusTracker::camera_error);
    w.tracker.start(0, true);
    QCOMPARE(errors.size(), 1);
    QVERIFY(!w.tracker.running());
    // The reason after the colon varies, so only the prefix is compared; on failure the actual
    // text is printed.
    QVERIFY2(video_text_of(w.widget).startsWith(
                 QStringLiteral("Camera error: camera support could not be loaded: ")),
             qPrintable(video_text_of(w.widget)));
    QVERIFY(!w.tracker.measured());
}

KESTROVA_TEST(EyeTrackingWidgetTest);
#include "test_eye_tracking_widget.moc"
