// A camera feed whose camera never lets go: stopping it does not hold up the
// interface, no frame of it arrives afterwards, and the worker goes once its thread
// ends. The stuck camera is a FIFO no one writes: opening it blocks, as a driver
// stuck in a read would.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/config.h"
#include "gui/kit/camera_feed.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/camera_worker.h"

using namespace kestrova;

class CameraFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stop_does_not_wait_for_a_stuck_camera() {
        save_config(AppConfig{});
        QTemporaryDir dir;
        const QByteArray fifo = (dir.path() + QStringLiteral("/stuck.avi")).toLocal8Bit();
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", fifo.toStdString());

        QObject context;
        int frames = 0;
        QPointer<CameraWorker> worker;
        {
            CameraFeed feed(&context,
                            [&frames](const cv::Mat&, bool, const FaceLandmarks&) { ++frames; });
            feed.start(0, false);
            worker = feed.worker();
            QTest::qWait(300);  // the camera thread now waits in the opening of the FIFO
            QVERIFY(worker && worker->isRunning());
            feed.stop();
            QVERIFY(!feed.worker());
        }
        QVERIFY(worker);  // still stuck: left to end on its own

        // Let the camera go: every opening of the FIFO now meets a writer that has
        // nothing to say, so each attempt fails and the thread ends.
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&fifo] {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        release.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 20000);
        QCOMPARE(frames, 0);
    }
};

KESTROVA_TEST(CameraFeedTest);
#include "test_camera_feed.moc"
