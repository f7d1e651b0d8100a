// The main window around a study session, on the real window over a real store:
// the session panel and clock, the locked navigation, the control pages of each
// phase, the focus log and the peak glow, hardcore mode and its undoing, the abort
// and close questions.
#include "shell/session_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;
using namespace kestrova::test;

class SessionEnforcementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resets hardcore mode, so a test that switched it on does not carry it into the next.
    void cleanup() { save_hardcore(false); }

    void clock_text_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "00:00:00";
        QTest::newRow("a minute") << qint64(60) << "00:01:00";
        // Hours do not wrap at 24: 90061 s = 25 × 3600 + 60 + 1.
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
        // The lambda captures `now` by reference, so advancing `now` and calling tick() moves the
        // session clock exactly.
        auto now = StudySession::Clock::time_point(std::chrono::hours(1000));
        window.study_session().set_clock([&now] { return now; });
        f.start();
        QVERIFY(window.navigation_locked());
        QVERIFY(!nav_enabled(window));
        QVERIFY(window.sidebar()->isHidden());
        QVERIFY(!f.panel().isHidden());
        QVERIFY(f.panel().camera_card()->isHidden());
        QCOMPARE(f.panel().control_stack()->currentIndex(), 0);
        // One "<br/>" means two log entries. The last one ends with PROTOCOL_INITIATED.
        QCOMPARE(f.panel().focus_card()->log->text().count(QStringLiteral("<br/>")), 1);
        QVERIFY(
            f.panel().focus_card()->log->text().endsWith(QStringLiteral(" PROTOCOL_INITIATED")));

        now += std::chrono::seconds(60);
        window.study_session().tick();
        QCOMPARE(window.session_clock()->text(), QStringLiteral("00:01:00"));

        // Boxes records the titles of the message boxes raised. Moving to recall raises "Time for
        // Recall" and switches the controls to page 1.
        f.panel().ready_btn()->click();
        QTRY_VERIFY(boxes.titles.contains(QStringLiteral("Time for Recall")));
        QCOMPARE(f.panel().control_stack()->currentIndex(), 1);

        // While the recall is scored, the button stays disabled with its scoring text, and the
        // page does not change.
        f.panel().finish_btn()->click();
        QCOMPARE(f.panel().control_stack()->currentIndex(), 1);
        QVERIFY(!f.panel().finish_btn()->isEnabled());
        QCOMPARE(f.panel().finish_btn()->text(), QStringLiteral("SCORING_VIRTUAL_CORE..."));

        // Cancelling the scoring ends the session. The button is restored, the results page shows,
        // navigation unlocks, the panel hides and the clock reads zero.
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
        // The loop runs twice because the second session is the one that would find the finish
        // button left disabled. The session number is the failure message.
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

    void abort_asks_first() {
        SessionFixture f;
        f.start();
        {
            // Answering No leaves the session running. The block closes so that this Boxes is gone
            // before the one that answers yes.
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
        // Eleven changes alternate, starting with focused. Change 11 (i = 10) is focused, so the
        // top line carries the success colour and the indicator reads focused. The oldest line
        // falls off at MAX_LOG_LINES.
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
        // The threshold is inclusive: 97.9 creates no animation, and 98.0 starts it. The
        // interruption count shows as two digits.
        window.update_focus_stats(97.9, 1);
        QVERIFY(!glow.animation());
        window.update_focus_stats(98.0, 3);
        QVERIFY(glow.animation());
        QCOMPARE(glow.animation()->state(), QAbstractAnimation::Running);
        QCOMPARE(f.panel().focus_card()->i_val->text(), QStringLiteral("03"));
        // Dropping below the threshold stops the animation, zeroes the opacity and hides the
        // overlay.
        window.update_focus_stats(97.9, 3);
        QCOMPARE(glow.animation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(glow.opacity(), 0.0);
        QVERIFY(glow.isHidden());

        // The glow is drawn along the window's edge, over the screens.
        window.update_focus_stats(99.0, 3);
        glow.animation()->pause();
        glow.set_opacity(0.6);
        const QImage picture = window.grab().toImage();
        // Row 2 lies inside the 4 px band. The pixel at mid-width must show strong green and blue
        // from the accent colour.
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
        // A marker file in the data directory exists only while hardcore mode is on.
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
            // Each step of applying and removing writes its own line.
            QVERIFY2(text.find(line) != std::string::npos, line);
        }
        // Both phrases were found above, so neither position is npos and the order comparison
        // means something.
        QVERIFY(text.find("Removing hardcore mode") > text.find("Applying hardcore mode"));
    }

    void without_hardcore_nothing_changes() {
        SessionFixture f;
        const Qt::WindowFlags flags = f.window->windowFlags();
        ConsoleCapture out;
        f.start();
        f.study()._cancel_session();
        QCOMPARE(f.window->windowFlags(), flags);
        // Any line from hardcore mode contains "hardcore", so its absence means none of the mode's
        // steps ran.
        QVERIFY(out.text().find("hardcore") == std::string::npos);
    }

    void closing_during_a_session_asks() {
        save_hardcore(true);
        SessionFixture f;
        f.window->show();
        f.start();
        {
            Boxes no(QMessageBox::No);
            // With No as the answer, close() is refused, and the session's timer keeps running.
            QVERIFY(!f.window->close());
            QCOMPARE(no.titles, QStringList{QStringLiteral("Active Study Session")});
        }
        QVERIFY(f.window->isVisible());
        QVERIFY(f.study().session_timer()->isActive());
        Boxes yes;
        // With Yes as the answer, the window closes, the timer stops and hardcore mode is undone.
        QVERIFY(f.window->close());
        QVERIFY(!f.study().session_timer()->isActive());
        QVERIFY(!f.window->hardcore_mode().active());
    }
};

KESTROVA_TEST(SessionEnforcementTest);
#include "test_session_enforcement.moc"
