// The main window's session with eye tracking on a recorded camera: the camera
// handed back to the selection page, the distractions stored with the session, and
// the warning and log as the face goes away.
#include "shell/session_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

class SessionTrackingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { save_hardcore(false); }

    // One camera user at a time: a session cancelled while reading lets the tracker's
    // camera go before the selection page (whose preview opens the camera) comes back.
    void cancel_while_reading_hands_the_camera_back() {
        QTemporaryDir videos;
        const std::string video =
            test::write_video(videos.path().toStdString(), "face", {test::face_picture()});
        test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);
        SessionFixture f(true);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.window->_navigate(ScreenIndex::StudyMode);
        f.start();
        QVERIFY(f.window->study_session().tracker()._camera_worker());

        int shown = 0;
        bool tracker_held_camera = false;
        FocusTracker* tracker = &f.window->study_session().tracker();
        ShowWatcher watcher(f.study().selection_view(), [&shown, &tracker_held_camera, tracker] {
            ++shown;
            tracker_held_camera = tracker->_camera_worker() != nullptr;
        });
        Boxes yes;
        f.panel().cancel_reading_btn()->click();
        QCOMPARE(f.study().stack()->currentIndex(), int(StudyModeView::SelectionPage));
        QCOMPARE(shown, 1);
        QVERIFY(!tracker_held_camera);
    }

    // What the tracker measured stays with the session: the row's counts and the
    // logged distraction events agree.
    void distractions_are_stored_with_the_session() {
        test::AiFixture ai;
        ai.server.reply_with_content(
            R"({"score": 70, "recalled": ["cells"], "missed": [], "feedback": "Fine."})");
        AppConfig config = load_config();
        config.eyetrack.distraction_threshold_seconds = 0.5;
        save_config(config);
        QTemporaryDir videos;
        std::vector<cv::Mat> frames(15, test::face_picture());
        frames.insert(frames.end(), 150, test::blank_frame());
        const std::string video = test::write_video(videos.path().toStdString(), "away", frames);
        test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);

        SessionFixture f(true);
        Boxes boxes;
        f.start();
        FocusTracker& tracker = f.window->study_session().tracker();
        QTRY_VERIFY_WITH_TIMEOUT(tracker.stats().total_distractions >= 2, 20000);
        QTRY_VERIFY(f.study().material_ready());
        f.panel().ready_btn()->click();
        f.panel().finish_btn()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.study().stack()->currentIndex(),
                                  int(StudyModeView::ResultsPage), 15000);

        const std::int64_t id = *f.study()._session_id();
        Database reader(f.store.path());
        reader.connect();
        const Session session = *reader.get_session(id);
        const std::int64_t logged =
            sql::query_int(reader.connection(),
                           "SELECT COUNT(*) FROM eye_tracking_events "
                           "WHERE session_id = ? AND event_type = 'distraction'",
                           id)
                .value_or(0);
        reader.close();
        QVERIFY(session.completed);
        QVERIFY2(logged >= 2, qPrintable(QString::number(logged)));
        QCOMPARE(session.distraction_count, logged);
        QCOMPARE(session.total_distractions, logged);
        QCOMPARE(session.penalty_seconds, 5 * logged);
        QCOMPARE(session.focus_percentage, std::optional<double>(70.0));
    }

    // A face, then an empty room: the warning comes up, then the window shakes
    // and study mode hears of each distraction.
    void tracking_on_a_recorded_camera() {
        QTemporaryDir videos;
        std::vector<cv::Mat> frames(15, test::face_picture());
        frames.insert(frames.end(), 120, test::blank_frame());
        const std::string video = test::write_video(videos.path().toStdString(), "away", frames);
        test::ScopedEnvVar camera("KESTROVA_CAMERA_VIDEO", video);

        SessionFixture f(true);
        QSignalSpy focus(&f.study(), &StudyModeView::focus_changed);
        f.start();
        QVERIFY(!f.panel().camera_card()->isHidden());
        QVERIFY(f.window->study_session().tracker()._camera_worker());
        QTRY_VERIFY_WITH_TIMEOUT(f.panel().focus_graph()->values().size() > 5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->session_indicator()->is_focused(), 10000);
        QVERIFY(f.window->session_indicator()->overlay().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(focus.count() > 0, 10000);

        f.study()._cancel_session();
        QVERIFY(!f.window->study_session().tracker()._camera_worker());
        QVERIFY(!f.window->session_indicator()->overlay().isVisible());
    }
};

KESTROVA_TEST(SessionTrackingTest);
#include "test_session_tracking.moc"
