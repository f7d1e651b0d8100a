// The full-screen warning: its window, what the configuration switches on and off,
// and the blink between the palette's two warning tints.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <cmath>

#include "gui/overlay/distraction_overlay.h"
#include "overlay_fixture.h"
#include "support/test_registry.h"

using namespace kestrova;

class DistractionOverlayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts with the default configuration and theme and an empty overlay log, so rows
    // cannot see each other's settings.
    void init() { test::reset_overlay_state(); }
    void window_stays_on_top_without_taking_focus();
    void showing_follows_configuration_data();
    void showing_follows_configuration();
    void message_comes_from_configuration_data();
    void message_comes_from_configuration();
    void blink_alternates_palette_tints_data();
    void blink_alternates_palette_tints();
    void phase_survives_hiding();
    void danger_colour_comes_from_configuration_data();
    void danger_colour_comes_from_configuration();
    void opacity_comes_from_configuration_data();
    void opacity_comes_from_configuration();
};

// Under these flags the window covers the screen without a frame, stays on top, and does not take
// focus when shown.
void DistractionOverlayTest::window_stays_on_top_without_taking_focus() {
    DistractionOverlay overlay;
    const Qt::WindowFlags flags = overlay.windowFlags();
    QVERIFY(overlay.isWindow());
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Masking with WindowType_Mask separates the window type from the hint flags, so the type must
    // be exactly Tool.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(overlay.testAttribute(Qt::WA_ShowWithoutActivating));
    // A new overlay has opacity near 0.92 before it is shown; showing replaces this with the
    // configured value, as the opacity test checks.
    QVERIFY(qAbs(overlay.windowOpacity() - 0.92) < 0.01);
    // A true phase is the danger tint, as blink_alternates_palette_tints shows.
    QVERIFY(overlay.blink_phase());
    QVERIFY(!overlay.isVisible());
    QCOMPARE(overlay.findChild<QLabel*>("overlay_subtitle")->text(), QString("FOCUS REQUIRED"));
}

// Rows cover all four combinations of the two switches; flashing on its own never shows the window
// or starts blinking.
void DistractionOverlayTest::showing_follows_configuration_data() {
    QTest::addColumn<bool>("show_overlay");
    QTest::addColumn<bool>("enable_flashing");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("blinking");
    QTest::newRow("shown and blinking") << true << true << true << true;
    QTest::newRow("shown steady") << true << false << true << false;
    QTest::newRow("not shown") << false << true << false << false;
    QTest::newRow("not shown, steady") << false << false << false << false;
}

void DistractionOverlayTest::showing_follows_configuration() {
    QFETCH(bool, show_overlay);
    QFETCH(bool, enable_flashing);
    QFETCH(bool, visible);
    QFETCH(bool, blinking);
    // The configuration is saved before the overlay is built; show_overlay loads it, as the
    // "config loaded" log line confirms.
    test::save_eyetrack(show_overlay, enable_flashing);

    DistractionOverlay overlay;
    overlay.show_overlay();
    QCOMPARE(overlay.isVisible(), visible);
    QCOMPARE(overlay.is_blinking(), blinking);
    QCOMPARE(overlay.config().eyetrack.show_overlay, show_overlay);
    // The geometry is set to the primary screen even in rows where the window stays hidden.
    QCOMPARE(overlay.geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(test::overlay_log().contains("show_overlay: config loaded"));

    // Hiding also stops the blinking.
    overlay.hide_overlay();
    QVERIFY(!overlay.isVisible());
    QVERIFY(!overlay.is_blinking());
}

void DistractionOverlayTest::message_comes_from_configuration_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("shown");
    QTest::newRow("default") << "LOOK AT THE SCREEN!"
                             << "LOOK AT THE SCREEN!";
    QTest::newRow("own words") << "EYES ON THE PAGE ✋"
                               << "EYES ON THE PAGE ✋";
    // An empty message falls back to the default text.
    QTest::newRow("empty keeps the default") << ""
                                             << "LOOK AT THE SCREEN!";
}

void DistractionOverlayTest::message_comes_from_configuration() {
    QFETCH(QString, configured);
    QFETCH(QString, shown);
    DistractionOverlay overlay;
    // Here the overlay exists before the configuration is saved; the new message still shows
    // because show_overlay reads the file.
    test::save_eyetrack(true, true, configured.toStdString());
    overlay.show_overlay();
    QCOMPARE(overlay.findChild<QLabel*>("overlay_message")->text(), shown);

    // Every showing reads the file afresh.
    overlay.hide_overlay();
    test::save_eyetrack(true, true, "SECOND");
    overlay.show_overlay();
    QCOMPARE(overlay.findChild<QLabel*>("overlay_message")->text(), QString("SECOND"));
}

void DistractionOverlayTest::blink_alternates_palette_tints_data() {
    QTest::addColumn<QString>("theme");
    // One row per theme in THEMES, named after it.
    for (const QString& theme : THEMES.keys()) QTest::newRow(qPrintable(theme)) << theme;
}

void DistractionOverlayTest::blink_alternates_palette_tints() {
    QFETCH(QString, theme);
    QFile::remove(QStringLiteral("overlay_debug.log"));  // left by an older build
    // The file listing taken here is compared at the end to show that no file is created.
    const QStringList files_before = QDir::current().entryList(QDir::Files);
    activate_theme(theme);
    const QColor danger = palette_color(COLORS["overlay_danger"]);
    const QColor warning = palette_color(COLORS["overlay_warning"]);
    const QColor warning_text = palette_color(COLORS["state_warning"]);

    DistractionOverlay overlay;
    // In the first phase the background is the danger tint and the message is white. The style
    // sheet holds that tint as rgba, including its alpha.
    QCOMPARE(overlay.background_color(), danger);
    QCOMPARE(overlay.message_color(), QColor(Qt::white));
    QVERIFY(overlay.styleSheet().contains(QString("rgba(%1, %2, %3, %4)")
                                              .arg(danger.red())
                                              .arg(danger.green())
                                              .arg(danger.blue())
                                              .arg(danger.alpha())));

    // Each blink_step flips the phase: first to the warning background with state_warning text,
    // then back to danger.
    overlay.blink_step();
    QVERIFY(!overlay.blink_phase());
    QCOMPARE(overlay.background_color(), warning);
    QCOMPARE(overlay.message_color(), warning_text);

    overlay.blink_step();
    QVERIFY(overlay.blink_phase());
    QCOMPARE(overlay.background_color(), danger);
    QVERIFY(test::overlay_log().contains("blink: phase warning"));
    // The steps go to the diagnostic channel, not into a file where the program started.
    QCOMPARE(QDir::current().entryList(QDir::Files), files_before);
}

// blink_step works before the overlay is ever shown. With flashing off, the phase it leaves is
// kept across show, hide and show again.
void DistractionOverlayTest::phase_survives_hiding() {
    test::save_eyetrack(true, false);
    DistractionOverlay overlay;
    overlay.blink_step();
    overlay.show_overlay();
    overlay.hide_overlay();
    overlay.show_overlay();
    QVERIFY(!overlay.blink_phase());
    QCOMPARE(overlay.background_color(), palette_color(COLORS["overlay_warning"]));
}

// A configured name replaces the theme's danger tint only if it parses to a colour other than red:
// "red" and the unparsable "reddish" both keep the theme colour.
void DistractionOverlayTest::danger_colour_comes_from_configuration_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("theme_red");
    QTest::newRow("default red") << "red" << true;
    QTest::newRow("not a colour") << "reddish" << true;
    QTest::newRow("blue") << "blue" << false;
}

void DistractionOverlayTest::danger_colour_comes_from_configuration() {
    QFETCH(QString, configured);
    QFETCH(bool, theme_red);
    AppConfig config;
    config.eyetrack.overlay_color = configured.toStdString();
    save_config(config);
    DistractionOverlay overlay;
    overlay.show_overlay();
    const QColor danger = palette_color(COLORS["overlay_danger"]);
    QColor expected = theme_red ? danger : QColor(Qt::blue);
    // Whichever colour is used, it takes the theme danger tint's alpha.
    expected.setAlpha(danger.alpha());
    QVERIFY(overlay.blink_phase());
    QCOMPARE(overlay.background_color(), expected);
}

void DistractionOverlayTest::opacity_comes_from_configuration_data() {
    QTest::addColumn<double>("configured");
    QTest::addColumn<double>("shown");
    QTest::newRow("default") << 0.7 << 0.7;
    QTest::newRow("own choice") << 0.45 << 0.45;
    QTest::newRow("opaque") << 1.0 << 1.0;
    // Values below LOWEST_OPACITY are raised to it, and NaN falls back to WINDOW_OPACITY.
    QTest::newRow("too faint to be seen") << 0.05 << DistractionOverlay::LOWEST_OPACITY;
    QTest::newRow("not a number") << std::nan("") << DistractionOverlay::WINDOW_OPACITY;
}

void DistractionOverlayTest::opacity_comes_from_configuration() {
    QFETCH(double, configured);
    QFETCH(double, shown);
    // shown_opacity is static, so the mapping is checked without a window.
    QCOMPARE(DistractionOverlay::shown_opacity(configured), shown);
    if (!std::isfinite(configured)) return;  // the file cannot hold it
    AppConfig config;
    config.eyetrack.overlay_opacity = configured;
    save_config(config);
    DistractionOverlay overlay;
    overlay.show_overlay();
    QVERIFY(overlay.isVisible());
    // The opacity is compared within 0.01 rather than exactly, and on failure the actual value is
    // printed.
    QVERIFY2(qAbs(overlay.windowOpacity() - shown) < 0.01,
             qPrintable(QString::number(overlay.windowOpacity())));

    // Every showing reads it afresh.
    overlay.hide_overlay();
    config.eyetrack.overlay_opacity = 0.9;
    save_config(config);
    overlay.show_overlay();
    QVERIFY(qAbs(overlay.windowOpacity() - 0.9) < 0.01);
}

KESTROVA_TEST(DistractionOverlayTest);
#include "test_distraction_overlay.moc"
