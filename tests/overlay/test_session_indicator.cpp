// The session indicator: its window and texts, the session clock, and how its focus
// state drives the warning overlay and the beeps.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "gui/overlay/beep_worker.h"
#include "gui/overlay/session_indicator.h"
#include "overlay_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// The label must exist under that object name; findChild returns null otherwise.
QString label_text(const SessionIndicator& indicator, const char* name) {
    return indicator.findChild<QLabel*>(name)->text();
}

// Builds the faint form of a palette colour expected in the badge style: the same RGB with alpha
// 38 of 255.
QString faint(const QString& color_text) {
    const QColor color = palette_color(color_text);
    return QString("rgba(%1, %2, %3, 38)").arg(color.red()).arg(color.green()).arg(color.blue());
}

}  // namespace

class SessionIndicatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts with the default configuration and theme and an empty overlay log.
    void init() { test::reset_overlay_state(); }
    void window_is_a_fixed_floating_tool();
    void show_session_titles_and_places_data();
    void show_session_titles_and_places();
    void elapsed_formatting_data();
    void elapsed_formatting();
    void clock_counts_and_restarts();
    void penalty_line_data();
    void penalty_line();
    void focus_loss_brings_warning_and_beeps_data();
    void focus_loss_brings_warning_and_beeps();
    void beep_only_while_unfocused();
    void hide_session_stops_everything();
    void click_anywhere_sends_clicked_data();
    void click_anywhere_sends_clicked();
};

// Like the overlay, the indicator is a frameless tool window that stays on top and does not take
// focus; equal minimum and maximum sizes fix it at 300 by 60.
void SessionIndicatorTest::window_is_a_fixed_floating_tool() {
    SessionIndicator indicator;
    const Qt::WindowFlags flags = indicator.windowFlags();
    QVERIFY(indicator.isWindow());
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(indicator.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(indicator.minimumSize(), QSize(300, 60));
    QCOMPARE(indicator.maximumSize(), QSize(300, 60));

    QCOMPARE(label_text(indicator, "indicator_title"), QString("Study Session"));
    QCOMPARE(label_text(indicator, "indicator_badge"), QString("FOCUSED"));
    QCOMPARE(label_text(indicator, "indicator_detail"), QString("00:00 elapsed"));
    // A new indicator is hidden, focused, silent and not timing.
    QVERIFY(indicator.is_focused());
    QVERIFY(!indicator.is_beeping());
    QVERIFY(!indicator.is_timing());
    QVERIFY(!indicator.isVisible());
    // The border starts as glass and takes the state colour only once the state changes.
    QVERIFY(indicator.styleSheet().contains("border: 1px solid " + COLORS["glass_border"]));
}

// An empty subject gives the generic title; otherwise the subject follows "Studying: ".
void SessionIndicatorTest::show_session_titles_and_places_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("title");
    QTest::newRow("no subject") << QString() << "Study Session";
    QTest::newRow("subject") << "Biology"
                             << "Studying: Biology";
}

void SessionIndicatorTest::show_session_titles_and_places() {
    QFETCH(QString, subject);
    QFETCH(QString, title);
    SessionIndicator indicator;
    indicator.show_session(subject);
    QVERIFY(indicator.isVisible());
    QVERIFY(indicator.is_timing());
    QCOMPARE(label_text(indicator, "indicator_title"), title);
    QCOMPARE(label_text(indicator, "indicator_detail"), QString("00:00 elapsed"));

    // The outer frame sits 20 pixels from the right and bottom of the available area, which is the
    // screen without reserved panels.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(indicator.frameGeometry().right(), area.right() - 20);
    QCOMPARE(indicator.frameGeometry().bottom(), area.bottom() - 20);
}

// format_elapsed writes minutes and seconds with at least two digits each. Minutes never roll into
// hours, so 3600 s is "60:00" and 6005 s is "100:05".
void SessionIndicatorTest::elapsed_formatting_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0 << "00:00";
    QTest::newRow("seconds") << 9 << "00:09";
    QTest::newRow("minute and seconds") << 65 << "01:05";
    QTest::newRow("last second of ten minutes") << 599 << "09:59";
    QTest::newRow("an hour stays in minutes") << 3600 << "60:00";
    QTest::newRow("three-digit minutes") << 6005 << "100:05";
}

void SessionIndicatorTest::elapsed_formatting() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(format_elapsed(seconds), text);
}

void SessionIndicatorTest::clock_counts_and_restarts() {
    SessionIndicator indicator;
    indicator.show_session("Chemistry");
    // tick_elapsed is called by hand in place of the timer: 65 ticks are 65 seconds, shown as
    // 01:05.
    for (int second = 0; second < 65; ++second) indicator.tick_elapsed();
    QCOMPARE(indicator.elapsed_seconds(), 65);
    QCOMPARE(label_text(indicator, "indicator_detail"), QString("01:05 elapsed"));

    // Calling show_session again restarts the clock at zero, even while a session is running.
    indicator.show_session();
    QCOMPARE(indicator.elapsed_seconds(), 0);
    QCOMPARE(label_text(indicator, "indicator_detail"), QString("00:00 elapsed"));
}

// "+Ns penalty" appears only for a positive penalty, and the score is rounded to a whole percent.
// 87.6 gives 88, and 72.5 gives 73, so half rounds up here, unlike shown_percentage.
void SessionIndicatorTest::penalty_line_data() {
    QTest::addColumn<int>("penalty");
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("text");
    QTest::newRow("penalty") << 5 << 87.6 << "01:05 | +5s penalty | 88%";
    QTest::newRow("no penalty") << 0 << 90.4 << "01:05 | 90%";
    QTest::newRow("negative penalty counts as none") << -3 << 90.4 << "01:05 | 90%";
    QTest::newRow("half rounds up") << 10 << 72.5 << "01:05 | +10s penalty | 73%";
    QTest::newRow("full score") << 0 << 100.0 << "01:05 | 100%";
}

void SessionIndicatorTest::penalty_line() {
    QFETCH(int, penalty);
    QFETCH(double, score);
    QFETCH(QString, text);
    SessionIndicator indicator;
    indicator.show_session();
    for (int second = 0; second < 65; ++second) indicator.tick_elapsed();
    // update_penalty keeps the elapsed time from the clock, 01:05 here, at the start of the line.
    indicator.update_penalty(penalty, score);
    QCOMPARE(label_text(indicator, "indicator_detail"), text);
}

// Rows vary the overlay switch and the theme; flashing is on in every row.
void SessionIndicatorTest::focus_loss_brings_warning_and_beeps_data() {
    QTest::addColumn<bool>("show_overlay");
    QTest::addColumn<QString>("theme");
    QTest::newRow("warning shown") << true << "Obsidian";
    QTest::newRow("warning shown, light theme") << true << "Daylight";
    QTest::newRow("warning switched off: beeps only") << false << "Obsidian";
}

void SessionIndicatorTest::focus_loss_brings_warning_and_beeps() {
    QFETCH(bool, show_overlay);
    QFETCH(QString, theme);
    test::save_eyetrack(show_overlay, true);
    activate_theme(theme);
    SessionIndicator indicator;

    // Repeating the current state is ignored: the overlay stays hidden and no log line is written.
    indicator.set_focus_state(true);  // no change: nothing happens
    QVERIFY(!indicator.overlay().isVisible());
    QVERIFY(test::overlay_log().isEmpty());

    // Only the first false is a change. The second must not show the overlay again, so
    // "show_overlay: start" is logged once.
    indicator.set_focus_state(false);
    indicator.set_focus_state(false);
    QVERIFY(!indicator.is_focused());
    QVERIFY(indicator.is_beeping());
    // With the overlay switched off, losing focus still starts the beeps.
    QCOMPARE(indicator.overlay().isVisible(), show_overlay);
    QCOMPARE(test::overlay_log().count("show_overlay: start"), 1);
    const QString danger = COLORS["state_danger"];
    QCOMPARE(label_text(indicator, "indicator_badge"), QString("NOT FOCUSED"));
    // The badge gets the faint danger background, while the dot and the window border take the
    // full danger colour.
    QVERIFY(indicator.findChild<QLabel*>("indicator_badge")->styleSheet().contains(faint(danger)));
    QVERIFY(indicator.findChild<QLabel*>("indicator_dot")->styleSheet().contains(danger));
    QVERIFY(indicator.styleSheet().contains("border: 1px solid " + danger));

    // Regaining focus stops the beeps, hides the overlay, ends its blinking and switches the
    // colours to success.
    indicator.set_focus_state(true);
    QVERIFY(indicator.is_focused());
    QVERIFY(!indicator.is_beeping());
    QVERIFY(!indicator.overlay().isVisible());
    QVERIFY(!indicator.overlay().is_blinking());
    const QString success = COLORS["state_success"];
    QCOMPARE(label_text(indicator, "indicator_badge"), QString("FOCUSED"));
    QVERIFY(indicator.findChild<QLabel*>("indicator_badge")->styleSheet().contains(faint(success)));
    QVERIFY(indicator.styleSheet().contains("border: 1px solid " + success));
}

void SessionIndicatorTest::beep_only_while_unfocused() {
    SessionIndicator indicator;
    // beep_step is driven by hand; while focused it creates no worker.
    indicator.beep_step();
    QVERIFY(indicator.findChildren<BeepWorker*>().isEmpty());

    indicator.set_focus_state(false);
    // Once unfocused, one step starts exactly one BeepWorker child at 800 Hz for 150 ms. wait
    // blocks for up to 5000 ms, so the worker is done before the indicator is destroyed.
    indicator.beep_step();
    const QList<BeepWorker*> workers = indicator.findChildren<BeepWorker*>();
    QCOMPARE(workers.size(), 1);
    QCOMPARE(workers.front()->frequency_hz(), 800);
    QCOMPARE(workers.front()->duration_ms(), 150);
    QVERIFY(workers.front()->wait(5000));
}

void SessionIndicatorTest::hide_session_stops_everything() {
    SessionIndicator indicator;
    indicator.show_session("Physics");
    indicator.set_focus_state(false);
    QVERIFY(indicator.overlay().isVisible());

    // Hiding stops the window, the clock, the beeps and the overlay, and resets the state to
    // focused.
    indicator.hide_session();
    QVERIFY(!indicator.isVisible());
    QVERIFY(!indicator.is_timing());
    QVERIFY(!indicator.is_beeping());
    QVERIFY(!indicator.overlay().isVisible());

    // A session that ended while the user looked away must not swallow the next
    // session's first look away.
    QVERIFY(indicator.is_focused());
    indicator.set_focus_state(false);
    QVERIFY(indicator.overlay().isVisible());
    QVERIFY(indicator.is_beeping());
}

// Rows click the window itself or one of its labels.
void SessionIndicatorTest::click_anywhere_sends_clicked_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("window") << QString();
    QTest::newRow("title") << "indicator_title";
    QTest::newRow("badge") << "indicator_badge";
    QTest::newRow("detail") << "indicator_detail";
    QTest::newRow("dot") << "indicator_dot";
}

void SessionIndicatorTest::click_anywhere_sends_clicked() {
    QFETCH(QString, target);
    SessionIndicator indicator;
    indicator.show_session();
    QSignalSpy clicked(&indicator, &SessionIndicator::clicked);
    QWidget* widget =
        target.isEmpty() ? static_cast<QWidget*>(&indicator) : indicator.findChild<QLabel*>(target);
    QVERIFY(widget);
    // The window is clicked near its corner and each label at its centre, the default for a null
    // QPoint. A click on a label must still emit clicked exactly once.
    QTest::mouseClick(widget, Qt::LeftButton, {}, target.isEmpty() ? QPoint(2, 2) : QPoint());
    QCOMPARE(clicked.count(), 1);
}

KESTROVA_TEST(SessionIndicatorTest);
#include "test_session_indicator.moc"
