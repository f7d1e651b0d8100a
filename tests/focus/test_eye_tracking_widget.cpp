// The focus tracker widget: its signals and status line frame by frame, and a whole
// run on a recorded camera.
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "gui/focus/eye_tracking_widget.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/face_video.h"

using namespace kestrova;

namespace {

struct Spies {
    explicit Spies(EyeTrackingWidget& widget)
        : lost(&widget, &EyeTrackingWidget::focus_lost),
          restored(&widget, &EyeTrackingWidget::focus_restored),
          distractions(&widget, &EyeTrackingWidget::distraction_detected) {}
    QSignalSpy lost;
    QSignalSpy restored;
    QSignalSpy distractions;
};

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
    void init() { save_config(AppConfig{}); }
    void starts_focused_with_full_marks();
    void looking_away_frame_by_frame();
    void runs_on_a_recorded_camera();
    void a_camera_that_never_opens_costs_nothing();

private:
    QTemporaryDir dir_;
};

void EyeTrackingWidgetTest::starts_focused_with_full_marks() {
    EyeTrackingWidget widget;
    QCOMPARE(status_of(widget), QString("FOCUSED"));
    QCOMPARE(video_text_of(widget), QString("Camera initializing..."));
    QVERIFY(widget.findChild<QLabel*>("eyeTrackingTitle")->text() == "Eye Tracking Monitor");
    const FocusStats stats = widget.get_stats();
    QCOMPARE(stats.focus_percent, 100);
    QCOMPARE(stats.total_distractions, 0);
    QVERIFY(widget.get_current_frame_pixmap().isNull());
}

void EyeTrackingWidgetTest::looking_away_frame_by_frame() {
    EyeTrackingWidget widget;
    double now = 0;
    widget.set_clock([&now] {
        return FocusMeter::Time() + std::chrono::milliseconds(static_cast<int>(now * 1000));
    });
    Spies spies(widget);
    test::ConsoleCapture output;
    const cv::Mat frame = test::face_picture();
    const auto feed = [&](double until, bool looking) {
        for (; now < until - 1e-9; now += 0.1)
            widget._process_frame(frame, looking, FaceLandmarks{true, 300, 120});
    };
    feed(1.0, true);
    feed(6.0, false);  // away for 5 s
    QCOMPARE(status_of(widget), QString("LOOK AT SCREEN!"));
    QCOMPARE(spies.lost.size(), 1);
    QCOMPARE(spies.distractions.size(), 2);
    QCOMPARE(spies.restored.size(), 0);
    feed(6.5, true);
    QCOMPARE(spies.restored.size(), 1);
    QCOMPARE(status_of(widget), QString("FOCUSED"));
    QCOMPARE(output.text(), std::string("[EyeTracking] Focus lost signal emitted\n"
                                        "[EyeTracking] Distraction #1 detected\n"
                                        "[EyeTracking] Distraction #2 detected\n"));
    QCOMPARE(widget.get_face_coordinates(), std::make_pair(300, 120));
    QVERIFY(!widget.get_current_frame_pixmap().isNull());

    widget.reset_stats();
    QCOMPARE(widget.get_stats().total_distractions, 0);
    QCOMPARE(widget.get_stats().focus_percent, 100);
    QCOMPARE(widget.get_face_coordinates(), std::make_pair(300, 120));
}

void EyeTrackingWidgetTest::runs_on_a_recorded_camera() {
    // A second of the face, then a second and a half of an empty room, in a loop.
    std::vector<cv::Mat> frames(30, test::face_picture());
    frames.insert(frames.end(), 45, test::blank_frame());
    const std::string video = test::write_video(dir_.path().toStdString(), "away", frames);
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);

    EyeTrackingWidget widget;
    Spies spies(widget);
    widget.start_tracking();
    QVERIFY(widget._camera_worker());
    QTRY_VERIFY_WITH_TIMEOUT(spies.lost.size() >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(spies.restored.size() >= 1, 30000);
    QVERIFY(!widget.get_current_frame_pixmap().isNull());
    const FocusStats stats = widget.get_stats();
    QVERIFY(stats.focus_percent > 0 && stats.focus_percent < 100);

    widget.stop_tracking();
    QVERIFY(!widget._camera_worker());
    QCOMPARE(video_text_of(widget), QString("Camera stopped"));
    // Frames still queued from the stopped capture change nothing.
    const int lost = spies.lost.size();
    QTest::qWait(200);
    QCOMPARE(spies.lost.size(), lost);
    QCOMPARE(video_text_of(widget), QString("Camera stopped"));
}

void EyeTrackingWidgetTest::a_camera_that_never_opens_costs_nothing() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", dir_.path().toStdString() + "/none.avi");
    EyeTrackingWidget widget;
    widget.start_tracking();
    QVERIFY(widget._camera_worker()->wait(20000));
    QCoreApplication::processEvents();
    QCOMPARE(widget.get_stats().focus_percent, 100);
    QCOMPARE(widget.get_stats().total_distractions, 0);
    widget.stop_tracking();
}

KESTROVA_TEST(EyeTrackingWidgetTest);
#include "test_eye_tracking_widget.moc"
