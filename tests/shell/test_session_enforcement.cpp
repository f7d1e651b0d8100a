// The main window around a study session, on the real window over a real store:
// the session panel and clock, the locked navigation, the control pages of each
// phase, the focus log and the peak glow, hardcore mode and its undoing, the abort
// and close questions, and eye tracking on a recorded camera whose face goes away.
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>

#include "ai/ai_fixture.h"
#include "core/config.h"
#include "core/database/database.h"
#include "core/database/statement.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/biometric_link_card.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "gui/kit/widgets/focus_score_card.h"
#include "gui/overlay/session_indicator.h"
#include "gui/session/hardcore_mode.h"
#include "gui/session/peak_glow_overlay.h"
#include "gui/session/session_panel.h"
#include "gui/shell/main_window.h"
#include "gui/study_session/focus_tracker.h"
#include "gui/study_session/study_session.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "support/console_capture.h"
#include "support/fake_openai_server.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"
#include "vision/face_video.h"

using namespace kestrova;
using kestrova::test::ConsoleCapture;

namespace {

// Answers every box with `answer` and keeps the titles.
struct Boxes {
    explicit Boxes(QMessageBox::StandardButton answer = QMessageBox::Yes) {
        MessageBox::set_handler([this, answer](const MessageBoxRequest& request) {
            titles << request.title;
            return request.buttons & answer ? answer : QMessageBox::Ok;
        });
    }
    ~Boxes() { MessageBox::set_handler(nullptr); }
    QStringList titles;
};

struct SessionFixture {
    test::TempFacade store;
    GUIDatabase& db = store.db;
    std::unique_ptr<MainWindow> window;

    explicit SessionFixture(bool eye_tracking = false) {
        db.create_subject("Biology");
        db.create_topic("Biology", "Documents");
        db.create_card("Biology", "Documents", "Cells", "Cells are small.", "study_text");
        window = std::make_unique<MainWindow>(&db, AppConfig{});
        window->resize(1400, 900);
        study().selection_view()->eye_tracking_check()->setChecked(eye_tracking);
    }
    ~SessionFixture() {
        if (window) window->hardcore_mode().undo();
    }

    StudyModeView& study() { return *window->study_mode(); }
    SessionPanel& panel() { return *window->session_panel(); }

    void start() {
        study().selection_view()->docs_list()->item(0)->setSelected(true);
        study().selection_view()->start_btn()->click();
        QVERIFY(study()._session_active());
    }
};

bool nav_enabled(MainWindow& window) {
    for (auto* button : window.findChildren<QPushButton*>("navButton")) {
        if (!button->isEnabled()) return false;
    }
    return true;
}

// Runs `on_show` whenever the watched widget is shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* widget, std::function<void()> on_show) : on_show_(std::move(on_show)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) on_show_();
        return false;
    }

private:
    std::function<void()> on_show_;
};

void save_hardcore(bool enabled) {
    AppConfig config = load_config();
    config.hardcore.enabled = enabled;
    config.hardcore.always_on_top = true;
    config.hardcore.fullscreen = true;
    config.hardcore.block_alt_tab = true;
    config.hardcore.hide_taskbar = true;
    save_config(config);
}

}  // namespace

class SessionEnforcementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { save_hardcore(false); }

    void clock_text_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "00:00:00";
        QTest::newRow("a minute") << qint64(60) << "00:01:00";
        QTest::newRow("past a day") << qint64(90'061) << "25:01:01";
    }
    void clock_text() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(format_session_clock(seconds), text);
    }

    void start_phases_and_end() {
        SessionFixture f;
        Boxes boxes;
        MainWindow& window = *f.window;
        QVERIFY(f.panel().isHidden());
        auto now = StudySession::Clock::time_point(std::chrono::hours(1000));
        window.study_session().set_clock([&now] { return now; });
        f.start();
        QVERIFY(window.navigation_locked());
        QVERIFY(!nav_enabled(window));
        QVERIFY(window.sidebar()->isHidden());
        QVERIFY(!f.panel().isHidden());
        QVERIFY(f.panel().camera_card()->isHidden());
        QCOMPARE(f.panel().control_stack()->currentIndex(), 0);
        QCOMPARE(f.panel().focus_card()->log->text().count(QStringLiteral("<br/>")), 1);
        QVERIFY(
            f.panel().focus_card()->log->text().endsWith(QStringLiteral(" PROTOCOL_INITIATED")));

        now += std::chrono::seconds(60);
        window.study_session().tick();
        QCOMPARE(window.session_clock()->text(), QStringLiteral("00:01:00"));

        f.panel().ready_btn()->click();
        QTRY_VERIFY(boxes.titles.contains(QStringLiteral("Time for Recall")));
        QCOMPARE(f.panel().control_stack()->currentIndex(), 1);

        f.panel().finish_btn()->click();
        QCOMPARE(f.panel().control_stack()->currentIndex(), 1);
        QVERIFY(!f.panel().finish_btn()->isEnabled());
        QCOMPARE(f.panel().finish_btn()->text(), QStringLiteral("SCORING_VIRTUAL_CORE..."));

        f.panel().cancel_recall_btn()->click();
        QVERIFY(f.panel().finish_btn()->isEnabled());
        QCOMPARE(f.panel().finish_btn()->text(), QStringLiteral("Finish session"));
        QCOMPARE(f.study().stack()->currentIndex(), int(StudyModeView::ResultsPage));
        QCOMPARE(f.panel().control_stack()->currentIndex(), 2);
        QVERIFY(!window.navigation_locked());
        QVERIFY(nav_enabled(window));
        QVERIFY(!window.sidebar()->isHidden());
        QVERIFY(f.panel().isHidden());
        QCOMPARE(window.session_clock()->text(), QStringLiteral("00:00:00"));

        // The end runs again on the way back to selection and changes nothing.
        f.study().results_view()->continue_btn()->click();
        QCOMPARE(f.study().stack()->currentIndex(), int(StudyModeView::SelectionPage));
        QVERIFY(f.panel().isHidden());
        QVERIFY(!window.navigation_locked());
    }

    // A cancel while the recall is being scored ends the scoring for the panel too:
    // every later session can be finished.
    void finish_works_after_a_cancelled_scoring() {
        SessionFixture f;
        Boxes boxes;
        for (int session = 1; session <= 2; ++session) {
            f.start();
            f.panel().ready_btn()->click();
            QCOMPARE(f.panel().control_stack()->currentIndex(), 1);
            QVERIFY2(f.panel().finish_btn()->isEnabled(), qPrintable(QString::number(session)));
            f.panel().finish_btn()->click();
            QVERIFY(!f.panel().finish_btn()->isEnabled());
            f.panel().cancel_recall_btn()->click();
            QCOMPARE(f.study().stack()->currentIndex(), int(StudyModeView::ResultsPage));
            QVERIFY(f.panel().finish_btn()->isEnabled());
            f.study().results_view()->continue_btn()->click();
            QCOMPARE(f.study().stack()->currentIndex(), int(StudyModeView::SelectionPage));
        }
    }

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

    void abort_asks_first() {
        SessionFixture f;
        f.start();
        {
            Boxes no(QMessageBox::No);
            f.panel().abort_btn()->click();
            QCOMPARE(no.titles, QStringList{QStringLiteral("Abort Session?")});
        }
        QVERIFY(f.study()._session_active());
        Boxes yes;
        f.panel().abort_btn()->click();
        QVERIFY(!f.study()._session_active());
        QCOMPARE(f.study().stack()->currentIndex(), int(StudyModeView::SelectionPage));
    }

    void focus_log_keeps_ten_lines_newest_first() {
        SessionFixture f;
        f.start();
        for (int i = 0; i < 11; ++i) f.window->_on_focus_changed(i % 2 == 0);
        const QStringList lines =
            f.panel().focus_card()->log->text().split(QStringLiteral("<br/>"));
        QCOMPARE(lines.size(), SessionPanel::MAX_LOG_LINES);
        // The eleventh change (focused) is on top.
        QVERIFY(lines.first().contains(palette_color(COLORS["state_success"]).name()));
        QVERIFY(f.window->session_indicator()->is_focused());
    }

    void peak_glow_starts_at_98() {
        SessionFixture f;
        MainWindow& window = *f.window;
        PeakGlowOverlay& glow = *window.peak_glow();
        window.update_focus_stats(97.9, 1);
        QVERIFY(!glow.animation());
        window.update_focus_stats(98.0, 3);
        QVERIFY(glow.animation());
        QCOMPARE(glow.animation()->state(), QAbstractAnimation::Running);
        QCOMPARE(f.panel().focus_card()->i_val->text(), QStringLiteral("03"));
        window.update_focus_stats(97.9, 3);
        QCOMPARE(glow.animation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(glow.opacity(), 0.0);
        QVERIFY(glow.isHidden());

        // The glow is drawn along the window's edge, over the screens.
        window.update_focus_stats(99.0, 3);
        glow.animation()->pause();
        glow.set_opacity(0.6);
        const QImage picture = window.grab().toImage();
        const QColor edge = picture.pixelColor(picture.width() / 2, 2);
        QVERIFY2(edge.blue() > 150 && edge.green() > 150, qPrintable(edge.name()));
    }

    void hardcore_applied_and_undone() {
        save_hardcore(true);
        SessionFixture f;
        MainWindow& window = *f.window;
        window.show();
        ConsoleCapture out;
        f.start();
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window.isFullScreen());
        const HardcoreMode::Applied applied = window.hardcore_mode().applied();
        QVERIFY(applied.always_on_top && applied.fullscreen && applied.block_keys &&
                applied.hide_taskbar);
        QVERIFY(std::filesystem::exists(get_data_dir() / "hardcore_active"));

        f.study()._cancel_session();
        QVERIFY(!window.hardcore_mode().active());
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!window.isFullScreen());
        QVERIFY(!std::filesystem::exists(get_data_dir() / "hardcore_active"));
        const std::string text = out.text();
        for (const char* line :
             {"[MainWindow] Applying hardcore mode", "[MainWindow] Window set to always-on-top",
              "[MainWindow] Window set to fullscreen", "[MainWindow] Keyboard hook started",
              "[MainWindow] Taskbar hidden", "[MainWindow] Removing hardcore mode",
              "[MainWindow] Keyboard hook stopped", "[MainWindow] Taskbar restored",
              "[MainWindow] Window flags restored", "[MainWindow] Exited fullscreen"}) {
            QVERIFY2(text.find(line) != std::string::npos, line);
        }
        QVERIFY(text.find("Removing hardcore mode") > text.find("Applying hardcore mode"));
    }

    void without_hardcore_nothing_changes() {
        SessionFixture f;
        const Qt::WindowFlags flags = f.window->windowFlags();
        ConsoleCapture out;
        f.start();
        f.study()._cancel_session();
        QCOMPARE(f.window->windowFlags(), flags);
        QVERIFY(out.text().find("hardcore") == std::string::npos);
    }

    void closing_during_a_session_asks() {
        save_hardcore(true);
        SessionFixture f;
        f.window->show();
        f.start();
        {
            Boxes no(QMessageBox::No);
            QVERIFY(!f.window->close());
            QCOMPARE(no.titles, QStringList{QStringLiteral("Active Study Session")});
        }
        QVERIFY(f.window->isVisible());
        QVERIFY(f.study().session_timer()->isActive());
        Boxes yes;
        QVERIFY(f.window->close());
        QVERIFY(!f.study().session_timer()->isActive());
        QVERIFY(!f.window->hardcore_mode().active());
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

KESTROVA_TEST(SessionEnforcementTest);
#include "test_session_enforcement.moc"
