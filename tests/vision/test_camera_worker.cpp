// The camera worker on a recorded "camera": a video file made from the face fixture.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/core.hpp>

#include "core/config.h"
#include "face_video.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/camera_worker.h"

using namespace kestrova;

namespace {

// One frame_ready emission unpacked: the picture, the looking flag and the face landmarks, in the
// signal's argument order.
struct Frame {
    cv::Mat image;
    bool is_looking = false;
    FaceLandmarks landmarks;
};

// Reads the emission at index from the spy; if a QVariant does not hold the requested type,
// value<>() yields a default-constructed value and the checks fail.
Frame frame_at(const QSignalSpy& spy, int index) {
    const QList<QVariant>& arguments = spy.at(index);
    return {arguments[0].value<cv::Mat>(), arguments[1].toBool(),
            arguments[2].value<FaceLandmarks>()};
}

// Saves a default config with only the camera flag changed; the probe and the worker read this
// saved setting, as the disabled cases show.
void set_camera_enabled(bool enabled) {
    AppConfig config;
    config.eyetrack.camera_enabled = enabled;
    save_config(config);
}

// True when every pixel in the bottom-left 80×80 block has equal blue, green and red, meaning the
// grey filter reached it; the image needs at least 480 rows and 80 columns.
bool is_grey_outside_overlay(const cv::Mat& image) {
    // A corner far from every overlay mark.
    for (int y = 400; y < 480; ++y) {
        for (int x = 0; x < 80; ++x) {
            const cv::Vec3b pixel = image.at<cv::Vec3b>(y, x);
            // Any channel difference means colour survived: (10, 200, 30) fails, while (90, 90,
            // 90) passes.
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
        }
    }
    return true;
}

}  // namespace

class CameraWorkerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so a case that disables the camera does not carry over into
    // the next.
    void init() { set_camera_enabled(true); }
    void frames_carry_the_decision_data();
    void frames_carry_the_decision();
    void probe_lists_the_recorded_camera();
    void disabled_camera_is_never_probed();
    void worker_ends_without_a_frame_data();
    void worker_ends_without_a_frame();
    void stop_right_after_start_ends_the_thread();

private:
    QTemporaryDir dir_;
};

void CameraWorkerTest::frames_carry_the_decision_data() {
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("detected");
    QTest::addColumn<bool>("looking");
    QTest::addColumn<int>("face_x");
    // Expected centres come from the fixture face: 278 unmirrored, 640 − 338 + 59 ≈ 361 mirrored,
    // and about 511 after a 150 px shift and mirroring; they are compared within ±3 px.
    QTest::newRow("centred face, mirrored") << 0 << true << true << true << 361;
    QTest::newRow("centred face, not mirrored") << 0 << false << true << true << 278;
    QTest::newRow("face far to one side") << -150 << true << true << false << 511;
    // 9999 makes the test function use the blank frame instead of a shift; face_x is then 0.
    QTest::newRow("nobody there") << 9999 << true << false << false << 0;
}

void CameraWorkerTest::frames_carry_the_decision() {
    QFETCH(int, shift);
    QFETCH(bool, mirror);
    QFETCH(bool, detected);
    QFETCH(bool, looking);
    QFETCH(int, face_x);

    const cv::Mat picture =
        shift == 9999 ? test::blank_frame() : test::shifted(test::face_picture(), shift);
    const std::string video =
        test::write_video(dir_.path().toStdString(), QTest::currentDataTag(), {picture, picture});
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);

    CameraWorker worker(0);
    worker.mirror = mirror;
    QSignalSpy frames(&worker, &CameraWorker::frame_ready);
    worker.start();
    // The video starts over at its end, like a camera that keeps delivering.
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 20000);
    // isFinished is checked right after stop, so stop must not return until the thread has ended.
    worker.stop();
    QVERIFY(worker.isFinished());

    const Frame first = frame_at(frames, 0);
    QCOMPARE(first.image.size(), cv::Size(640, 480));
    QCOMPARE(first.image.type(), CV_8UC3);
    // The corner must be grey, which shows the filter ran before the frame was emitted.
    QVERIFY(is_grey_outside_overlay(first.image));
    QCOMPARE(first.landmarks.detected, detected);
    QCOMPARE(first.is_looking, looking);
    QVERIFY2(std::abs(first.landmarks.face_x - face_x) <= 3,
             qPrintable(QString::number(first.landmarks.face_x)));
    // Each emission carries its own picture.
    QVERIFY(frame_at(frames, 1).image.data != first.image.data);
}

void CameraWorkerTest::probe_lists_the_recorded_camera() {
    const cv::Mat picture = test::face_picture();
    const std::string video = test::write_video(dir_.path().toStdString(), "probe", {picture});
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);
    // With a video set, the probe reports exactly one camera, index 0.
    QCOMPARE(CameraWorker::get_available_cameras(), std::vector<int>{0});
}

void CameraWorkerTest::disabled_camera_is_never_probed() {
    const cv::Mat picture = test::face_picture();
    const std::string video = test::write_video(dir_.path().toStdString(), "off", {picture});
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);
    set_camera_enabled(false);
    // With the camera disabled in the settings, the probe returns nothing, even though the
    // recording would open.
    QVERIFY(CameraWorker::get_available_cameras().empty());
}

void CameraWorkerTest::worker_ends_without_a_frame_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("message");
    // The expected text is the whole console output, including the trailing newline.
    QTest::newRow("camera disabled in the settings") << false << "face"
                                                     << "Camera is globally disabled in config.\n";
    QTest::newRow("camera that does not open") << true << "no-such-video"
                                               << "Failed to open camera 0 with any backend\n";
}

void CameraWorkerTest::worker_ends_without_a_frame() {
    QFETCH(bool, enabled);
    QFETCH(QString, video);
    QFETCH(QString, message);
    const std::string folder = dir_.path().toStdString();
    const std::string path = video == "face"
                                 ? test::write_video(folder, "face", {test::face_picture()})
                                 : folder + "/" + video.toStdString() + ".avi";
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", path);
    set_camera_enabled(enabled);

    // Capture starts before the worker does, so the worker's messages land in output.
    test::ConsoleCapture output;
    CameraWorker worker(0);
    QSignalSpy frames(&worker, &CameraWorker::frame_ready);
    worker.start();
    // The thread must end without any stop call; wait fails after 20 s.
    QVERIFY(worker.wait(20000));
    QCOMPARE(frames.size(), 0);
    QCOMPARE(QString::fromStdString(output.text()), message);
}

void CameraWorkerTest::stop_right_after_start_ends_the_thread() {
    // The loop never ends by itself (a finished video keeps being read), so only the
    // stop can end the thread, also when it comes before the thread has started.
    const std::string video =
        test::write_video(dir_.path().toStdString(), "early", {test::face_picture()});
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);
    // Repeated five times because stop may land before or after the thread's loop has begun.
    for (int attempt = 0; attempt < 5; ++attempt) {
        CameraWorker worker(0);
        worker.start();
        worker.stop();
        QVERIFY2(worker.isFinished(), qPrintable(QStringLiteral("attempt %1").arg(attempt)));
    }
}

KESTROVA_TEST(CameraWorkerTest);
#include "test_camera_worker.moc"
