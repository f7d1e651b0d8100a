// The selection screen's camera probe runs on a job: the screen stays usable while
// the cameras are opened one by one, says that it is looking, holds a start until
// the list is there, and can be closed mid-probe. The probe here is the real one
// behind a gate the test opens, so each moment of the probe can be looked at.
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

#include "core/config.h"
#include "gui/views/study/study_selection_view.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"
#include "vision/camera_worker.h"
#include "vision/face_video.h"

using namespace kestrova;

namespace {

void save_camera_setting(bool camera_enabled) {
    AppConfig config;
    config.eyetrack.camera_enabled = camera_enabled;
    save_config(config);
}

// A probe that waits until the test opens the gate (or the job is stopped), then
// probes the real cameras.
struct ProbeGate {
    std::atomic<bool> open{false};
    std::atomic<int> entered{0};
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
    std::atomic<bool> saw_stop{false};
    std::atomic<QThread*> thread{nullptr};

    StudySelectionView::CameraProbe probe(const std::shared_ptr<ProbeGate>& self) {
        return [self](const JobStop& stop) {
            self->thread = QThread::currentThread();
            self->most_running = std::max(self->most_running.load(), ++self->running);
            ++self->entered;
            while (!self->open && !stop.requested()) QThread::msleep(5);
            if (stop.requested()) self->saw_stop = true;
            std::vector<int> found =
                CameraWorker::get_available_cameras([&stop] { return stop.requested(); });
            --self->running;
            return found;
        };
    }
};

QStringList probe_combo_texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

}  // namespace

class StudyCameraProbeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { save_camera_setting(true); }
    void probe_runs_off_the_interface_thread();
    void start_during_the_probe_waits_for_the_list_data();
    void start_during_the_probe_waits_for_the_list();
    void setting_changed_during_the_probe_probes_again_after_it();
    void screen_closed_during_the_probe();

private:
    std::string face_video(const char* name) {
        return test::write_video(dir_.path().toStdString(), name,
                                 std::vector<cv::Mat>(10, test::face_picture()));
    }
    // A shown view whose probe waits at the gate.
    std::unique_ptr<StudySelectionView> gated_view(const std::shared_ptr<ProbeGate>& gate) {
        auto view = std::make_unique<StudySelectionView>();
        view->set_camera_probe(gate->probe(gate));
        view->resize(1280, 960);
        view->show();
        return view;
    }

    QTemporaryDir dir_;
};

void StudyCameraProbeTest::probe_runs_off_the_interface_thread() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("thread"));
    auto gate = std::make_shared<ProbeGate>();
    auto view = gated_view(gate);
    QVERIFY(view->probing_cameras());
    // The interface keeps handling events while the probe waits at its gate.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTRY_COMPARE(gate->entered.load(), 1);
    QVERIFY(gate->thread.load() != nullptr);
    QVERIFY(gate->thread.load() != QThread::currentThread());
    QCOMPARE(probe_combo_texts(view->camera_combo()), QStringList{"Looking for cameras…"});
    QVERIFY(!view->camera_combo()->isEnabled());
    QVERIFY(!view->refresh_camera_btn()->isEnabled());
    QCOMPARE(view->current_config().camera_index, -1);
    QVERIFY(!view->preview_worker());

    gate->open = true;
    QTRY_VERIFY_WITH_TIMEOUT(!view->probing_cameras(), 30000);
    QCOMPARE(view->camera_combo()->itemText(0), QString("Source: CAMERA_0"));
    QVERIFY(view->camera_combo()->isEnabled());
    QVERIFY(view->refresh_camera_btn()->isEnabled());
    QCOMPARE(view->current_config().camera_index, 0);
    // The preview follows the list.
    QTRY_VERIFY_WITH_TIMEOUT(view->preview_worker(), 5000);
    QCOMPARE(gate->entered.load(), 1);
}

void StudyCameraProbeTest::start_during_the_probe_waits_for_the_list_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("starts");
    QTest::newRow("nothing else happens") << "" << 1;
    QTest::newRow("the selection is emptied") << "disable start" << 0;
    QTest::newRow("the screen is left") << "hide" << 0;
}

void StudyCameraProbeTest::start_during_the_probe_waits_for_the_list() {
    QFETCH(QString, meanwhile);
    QFETCH(int, starts);
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("start"));
    auto gate = std::make_shared<ProbeGate>();
    auto view = gated_view(gate);
    QSignalSpy started(view.get(), &StudySelectionView::start_session_clicked);
    QTRY_COMPARE(gate->entered.load(), 1);
    view->start_btn()->click();
    QCOMPARE(started.count(), 0);
    if (meanwhile == "disable start") view->start_btn()->setEnabled(false);
    if (meanwhile == "hide") view->hide();

    gate->open = true;
    QTRY_VERIFY_WITH_TIMEOUT(!view->probing_cameras(), 30000);
    QCOMPARE(started.count(), starts);
    if (starts > 0) {
        // The session gets the camera the probe found, not the placeholder's -1.
        QCOMPARE(started.first().at(0).value<StudySessionConfig>().camera_index, 0);
        // Once the list is there, a start is sent at once.
        view->start_btn()->click();
        QCOMPARE(started.count(), starts + 1);
    }
}

void StudyCameraProbeTest::setting_changed_during_the_probe_probes_again_after_it() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("again"));
    auto gate = std::make_shared<ProbeGate>();
    save_camera_setting(false);
    auto view = gated_view(gate);
    // Disabled: nothing to probe, the list is there at once.
    QVERIFY(!view->probing_cameras());
    QCOMPARE(probe_combo_texts(view->camera_combo()), QStringList{"NO_CAMERAS_DETECTED"});

    view->hide();
    save_camera_setting(true);
    view->show();
    QTRY_COMPARE(gate->entered.load(), 1);
    view->hide();
    save_camera_setting(false);
    view->show();  // probed under the other setting: again, once this probe ends
    view->hide();
    save_camera_setting(true);
    view->show();
    gate->open = true;
    QTRY_COMPARE_WITH_TIMEOUT(gate->entered.load(), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->probing_cameras(), 30000);
    QCOMPARE(gate->entered.load(), 2);
    QCOMPARE(gate->most_running.load(), 1);  // never two probes at once
    QCOMPARE(view->camera_combo()->itemText(0), QString("Source: CAMERA_0"));
}

void StudyCameraProbeTest::screen_closed_during_the_probe() {
    test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", face_video("closed"));
    auto gate = std::make_shared<ProbeGate>();
    auto view = gated_view(gate);
    QTRY_COMPARE(gate->entered.load(), 1);
    // The gate stays shut: only the stop the screen's going sends ends the probe.
    view.reset();
    QVERIFY(gate->saw_stop);
    QCOMPARE(gate->running.load(), 0);
    QTest::qWait(50);  // a late delivery would reach a deleted screen here
}

KESTROVA_TEST(StudyCameraProbeTest);
#include "test_study_camera_probe.moc"
