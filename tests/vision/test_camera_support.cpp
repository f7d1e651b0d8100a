// The camera module: loaded from beside the program on first use, and a clear error
// (never a crash) when it is missing or is not the program's module.
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "core/error.h"
#include "face_video.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/camera_source.h"
#include "vision/camera_worker.h"

using namespace kestrova;

namespace {

// The tests require each load failure message to start with this prefix and to carry more text
// after it, so a bare prefix is never enough.
constexpr const char* LOAD_ERROR_START = "camera support could not be loaded: ";

}  // namespace

class CameraSupportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void module_beside_the_program_opens_the_recorded_camera();
    void unusable_module_is_a_clear_error_data();
    void unusable_module_is_a_clear_error();
    void probe_without_the_module_says_why();

private:
    QTemporaryDir dir_;
};

void CameraSupportTest::module_beside_the_program_opens_the_recorded_camera() {
    // Three copies of the face picture make a short recording that stands in for a device once
    // KESTROVA_CAMERA_VIDEO points at it.
    const std::vector<cv::Mat> frames(3, test::face_picture());
    const std::string video = test::write_video(dir_.path().toStdString(), "module", frames);
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);
    const CameraSupport support = camera_support();
    // On failure devices is empty and error holds the reason, which then becomes the test's
    // failure message.
    QVERIFY2(support.devices, support.error.c_str());
    QVERIFY(camera_support_loaded());
    // Loaded once: a second use finds the same devices.
    QCOMPARE(camera_support().devices, support.devices);

    // The counter is read before opening, so the check below can show that this open went through
    // to an attempt.
    const int attempts_before = camera_open_attempts();
    cv::Mat first;
    // The capture must be non-null for the reads below, and first must receive a 640×480 picture.
    const std::unique_ptr<CameraCapture> capture = support.devices->open(0, first);
    QVERIFY(capture);
    QCOMPARE(first.size(), cv::Size(640, 480));
    QVERIFY(camera_open_attempts() > attempts_before);
    // The recording starts over rather than running out.
    cv::Mat next;
    // Five reads from a three-frame recording can only succeed if playback wraps from the end back
    // to the start.
    for (int read = 0; read < 5; ++read) QVERIFY(capture->read(next));
    QCOMPARE(next.size(), first.size());
}

void CameraSupportTest::unusable_module_is_a_clear_error_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // Nothing is ever written at this path, so the load meets a missing file; an empty reason
    // means only the prefix and a following detail are checked.
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("kestrova_camera.so")) << QString();
    // text.so exists only because the test function writes it before each load.
    QTest::newRow("not a library") << dir_.filePath(QStringLiteral("text.so")) << QString();
    // A real shared library that is not the camera module.
    QTest::newRow("another library")
        << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Test.so.6")
        << QStringLiteral("is not a camera module of this program");
}

void CameraSupportTest::unusable_module_is_a_clear_error() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // Written on every row, so the "not a library" row always finds a plain text file with a .so
    // name.
    QFile text(dir_.filePath(QStringLiteral("text.so")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();

    const CameraSupport support = load_camera_module(path.toStdString());
    QVERIFY(!support.devices);
    QVERIFY2(support.error.starts_with(LOAD_ERROR_START), support.error.c_str());
    QVERIFY(support.error.size() > std::string(LOAD_ERROR_START).size());
    // An empty reason skips the search; otherwise the reason may appear anywhere in the message.
    QVERIFY2(reason.isEmpty() || support.error.find(reason.toStdString()) != std::string::npos,
             support.error.c_str());
}

void CameraSupportTest::probe_without_the_module_says_why() {
    AppConfig config;
    // Enabled so the probe reaches the module load; with the camera disabled it returns an empty
    // list without probing.
    config.eyetrack.camera_enabled = true;
    save_config(config);
    // Points the module lookup at a file that is never created in the temporary folder.
    test::ScopedEnvVar module("KESTROVA_CAMERA_MODULE",
                              dir_.filePath(QStringLiteral("gone.so")).toStdString());
    try {
        // Must throw the load error rather than return a list.
        CameraWorker::get_available_cameras();
        QFAIL("the probe went on without camera support");
    } catch (const Error& error) {
        QVERIFY2(std::string(error.what()).starts_with(LOAD_ERROR_START), error.what());
    }
    // The thread ends on its own, without a frame.
    CameraWorker worker(0);
    // wait returns false if the thread is still running after 20 s, which fails the test.
    worker.start();
    QVERIFY(worker.wait(20000));
}

KESTROVA_TEST(CameraSupportTest);
#include "test_camera_support.moc"
