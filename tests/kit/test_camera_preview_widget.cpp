// The camera preview: its texts and looks, the face position it reports frame by
// frame, and whole runs on a recorded camera.
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/camera_preview_widget.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/camera_worker.h"
#include "vision/face_video.h"

using namespace kestrova;

namespace {

// One tracking_update emission, unpacked.
struct Report {
    double x;
    double y;
    bool detected;
};

// The arguments are read by position (x, y, detected), so this order must match the signal's
// signature.
Report report_at(const QSignalSpy& spy, qsizetype index) {
    const QList<QVariant>& args = spy.at(index);
    return {args.at(0).toDouble(), args.at(1).toDouble(), args.at(2).toBool()};
}

}  // namespace

class CameraPreviewWidgetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void idle_until_started();
    void set_camera_names_the_camera_data();
    void set_camera_names_the_camera();
    void face_position_is_normalised_data();
    void face_position_is_normalised();
    void unreadable_frame_is_dropped();
    void runs_on_a_recorded_camera();
    void restart_replaces_the_capture();
    void a_camera_that_never_opens_stays_initializing();
    void destroying_a_running_preview_ends_its_capture();
    void missing_camera_support_is_shown();

private:
    // Writes ten copies of the face fixture as a video into dir_ and returns its path. The tests
    // hand that path to the worker through KESTROVA_CAMERA_VIDEO, so the worker plays the
    // recording in place of a real camera.
    std::string face_video(const char* name);

    Palette saved_colors_;
    // dir_ lives as long as the test object, so each test writes its video under a different name.
    QTemporaryDir dir_;
};

void CameraPreviewWidgetTest::init() {
    save_config(AppConfig{});
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void CameraPreviewWidgetTest::cleanup() { COLORS = saved_colors_; }

std::string CameraPreviewWidgetTest::face_video(const char* name) {
    return test::write_video(dir_.path().toStdString(), name,
                             std::vector<cv::Mat>(10, test::face_picture()));
}

void CameraPreviewWidgetTest::idle_until_started() {
    CameraPreviewWidget preview;
    QCOMPARE(preview.size(), QSize(160, 120));
    // Equal minimum and maximum sizes mean the preview cannot be resized by a layout.
    QCOMPARE(preview.minimumSize(), preview.maximumSize());
    QCOMPARE(preview.text(), QString("CAMERA_PREVIEW\nREADY"));
    QVERIFY(preview.alignment() & Qt::AlignCenter);
    QVERIFY(preview.styleSheet().contains(COLORS["struct_gray"]));
    QVERIFY(!preview.camera_worker());
    preview.stop_preview();  // nothing runs: only the text changes
    QCOMPARE(preview.text(), QString("PREVIEW_STOPPED"));
}

void CameraPreviewWidgetTest::set_camera_names_the_camera_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first camera") << 0 << QString("CAMERA_0\nSELECTED");
    QTest::newRow("third camera") << 2 << QString("CAMERA_2\nSELECTED");
}

void CameraPreviewWidgetTest::set_camera_names_the_camera() {
    QFETCH(int, index);
    QFETCH(QString, text);
    CameraPreviewWidget preview;
    preview.set_camera(index);
    QCOMPARE(preview.text(), text);
    QCOMPARE(preview.camera_index(), index);
    QVERIFY(!preview.camera_worker());
}

// Each coordinate is mapped as (p − half) / half of its own frame side. In the 320 × 240 row, (240
// − 160) / 160 = 0.5 and (60 − 120) / 120 = −0.5. The landmark is taken as given here, with no
// mirroring. A default FaceLandmarks reports −1, −1 with detected false, the same values as a face
// at the top left corner.
void CameraPreviewWidgetTest::face_position_is_normalised_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<FaceLandmarks>("landmarks");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("centre") << QSize(640, 480) << FaceLandmarks{true, 320, 240} << 0.0 << 0.0;
    QTest::newRow("top left corner")
        << QSize(640, 480) << FaceLandmarks{true, 0, 0} << -1.0 << -1.0;
    QTest::newRow("bottom right corner")
        << QSize(640, 480) << FaceLandmarks{true, 640, 480} << 1.0 << 1.0;
    QTest::newRow("camera of another size")
        << QSize(320, 240) << FaceLandmarks{true, 240, 60} << 0.5 << -0.5;
    QTest::newRow("no face") << QSize(640, 480) << FaceLandmarks{} << -1.0 << -1.0;
}

void CameraPreviewWidgetTest::face_position_is_normalised() {
    QFETCH(QSize, frame);
    QFETCH(FaceLandmarks, landmarks);
    QFETCH(double, x);
    QFETCH(double, y);
    CameraPreviewWidget preview;
    QSignalSpy updates(&preview, &CameraPreviewWidget::tracking_update);
    // A uniform grey 8-bit three-channel frame of the row's size.
    preview._process_frame(cv::Mat(frame.height(), frame.width(), CV_8UC3, cv::Scalar(40, 40, 40)),
                           landmarks.detected, landmarks);
    QCOMPARE(updates.size(), 1);
    const Report report = report_at(updates, 0);
    QCOMPARE(report.x, x);
    QCOMPARE(report.y, y);
    QCOMPARE(report.detected, landmarks.detected);
    // The picture is fitted into the label, keeping its proportions.
    QCOMPARE(preview.pixmap().size(), frame.scaled(preview.size(), Qt::KeepAspectRatio));
}

void CameraPreviewWidgetTest::unreadable_frame_is_dropped() {
    CameraPreviewWidget preview;
    QSignalSpy updates(&preview, &CameraPreviewWidget::tracking_update);
    test::ConsoleCapture output;
    // Neither an empty Mat nor a single-channel Mat is used. Each one prints the same error line,
    // emits nothing, and leaves the label text as it was.
    preview._process_frame(cv::Mat(), true, FaceLandmarks{true, 10, 10});
    preview._process_frame(cv::Mat(480, 640, CV_8UC1, cv::Scalar(0)), true,
                           FaceLandmarks{true, 10, 10});
    QCOMPARE(updates.size(), 0);
    QCOMPARE(output.text(), std::string("Preview Error: the frame is not a colour picture\n"
                                        "Preview Error: the frame is not a colour picture\n"));
    QCOMPARE(preview.text(), QString("CAMERA_PREVIEW\nREADY"));
}

void CameraPreviewWidgetTest::runs_on_a_recorded_camera() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("face"));
    CameraPreviewWidget preview;
    QSignalSpy updates(&preview, &CameraPreviewWidget::tracking_update);
    preview.start_preview();
    QVERIFY(preview.camera_worker());
    // With no argument, start_preview uses camera 0 here, because set_camera was never called.
    QCOMPARE(preview.camera_worker()->camera_index, 0);
    QCOMPARE(preview.text(), QString("INITIALIZING..."));
    QVERIFY(preview.styleSheet().contains(COLORS["state_success"]));

    // The long timeout allows for decoding the video and running face detection before the first
    // report.
    QTRY_VERIFY_WITH_TIMEOUT(updates.size() >= 1, 30000);
    QCOMPARE(preview.pixmap().size(), QSize(160, 120));
    // The fixture's face centre (278, 106) lies at about (361, 106) in the mirrored frame.
    const Report report = report_at(updates, 0);
    QVERIFY(report.detected);
    // Allows three pixels of error on each axis, in normalised units. The expected values are (361
    // − 320) / 320 ≈ 0.128 for x and (106 − 240) / 240 ≈ −0.558 for y.
    QVERIFY2(std::abs(report.x - (361 - 320) / 320.0) <= 3 / 320.0,
             qPrintable(QString::number(report.x)));
    QVERIFY2(std::abs(report.y - (106 - 240) / 240.0) <= 3 / 240.0,
             qPrintable(QString::number(report.y)));

    preview.stop_preview();
    QVERIFY(!preview.camera_worker());
    QCOMPARE(preview.text(), QString("PREVIEW_STOPPED"));
    QVERIFY(preview.styleSheet().contains(COLORS["struct_gray"]));
    // Frames still queued from the stopped capture change nothing.
    const qsizetype reported = updates.size();
    QTest::qWait(200);
    QCOMPARE(updates.size(), reported);
    QCOMPARE(preview.text(), QString("PREVIEW_STOPPED"));
}

void CameraPreviewWidgetTest::restart_replaces_the_capture() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("restart"));
    CameraPreviewWidget preview;
    preview.set_camera(3);
    // The explicit index passed to start_preview replaces the one set before, so camera_index
    // becomes 0 and not 3.
    preview.start_preview(0);
    QCOMPARE(preview.camera_index(), 0);
    // A QPointer becomes null when the worker is deleted, so the test can see the old capture go
    // away.
    QPointer<CameraWorker> first = preview.camera_worker();
    QSignalSpy updates(&preview, &CameraPreviewWidget::tracking_update);
    QTRY_VERIFY_WITH_TIMEOUT(updates.size() >= 1, 30000);

    preview.start_preview();
    // Restarting stops and deletes the old worker before start_preview returns, so two captures
    // never hold the camera at once.
    QVERIFY(first.isNull());  // stopped and gone before the new capture opens the camera
    QVERIFY(preview.camera_worker());
    QCOMPARE(preview.text(), QString("INITIALIZING..."));
    const qsizetype before = updates.size();
    QTRY_VERIFY_WITH_TIMEOUT(updates.size() > before, 30000);
    preview.stop_preview();
}

void CameraPreviewWidgetTest::a_camera_that_never_opens_stays_initializing() {
    // The path names a file that does not exist, so the capture cannot open it and its thread ends
    // by itself.
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", dir_.path().toStdString() + "/none.avi");
    CameraPreviewWidget preview;
    QSignalSpy updates(&preview, &CameraPreviewWidget::tracking_update);
    preview.start_preview();
    QVERIFY(preview.camera_worker()->wait(20000));
    // Delivers any signals still queued from the ended thread before the reports are counted.
    QCoreApplication::processEvents();
    QCOMPARE(updates.size(), 0);
    QCOMPARE(preview.text(), QString("INITIALIZING..."));
    QVERIFY(preview.pixmap().isNull());
    // The ended capture still counts as the preview until the owner stops it.
    QVERIFY(preview.camera_worker());
    preview.stop_preview();
    QVERIFY(!preview.camera_worker());
}

void CameraPreviewWidgetTest::destroying_a_running_preview_ends_its_capture() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("destroyed"));
    // Created on the heap so the test chooses the moment of destruction, while the spies are still
    // alive.
    auto* preview = new CameraPreviewWidget;
    QSignalSpy updates(preview, &CameraPreviewWidget::tracking_update);
    preview->start_preview();
    QPointer<CameraWorker> worker = preview->camera_worker();
    QSignalSpy finished(worker.data(), &QThread::finished);
    QTRY_VERIFY_WITH_TIMEOUT(updates.size() >= 1, 30000);
    delete preview;
    // Deleting the preview ends the capture thread and deletes its worker before delete returns,
    // and finished is emitted exactly once.
    QVERIFY(worker.isNull());
    QCOMPARE(finished.size(), 1);
}

void CameraPreviewWidgetTest::missing_camera_support_is_shown() {
    QTemporaryDir empty;
    // The module path points into an empty directory, so loading camera support fails, and no
    // worker is created.
    test::ScopedEnvVar module("KESTROVA_CAMERA_MODULE", empty.filePath("gone.so").toStdString());
    CameraPreviewWidget preview;
    preview.start_preview(0);
    QVERIFY(!preview.camera_worker());
    QVERIFY2(preview.text().startsWith("camera support could not be loaded: "),
             qPrintable(preview.text()));
    // The load error is put in the label with word wrap on, so a long message is wrapped inside
    // the fixed-size preview.
    QVERIFY(preview.wordWrap());
}

KESTROVA_TEST(CameraPreviewWidgetTest);
#include "test_camera_preview_widget.moc"
