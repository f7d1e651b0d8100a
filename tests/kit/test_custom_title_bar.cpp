/*
 * Tests the custom title bar inside a frameless window. The FramelessWindow helper builds a 600 ×
 * 300 frameless widget with the bar at the top of a vertical layout, shows it, and finds the bar's
 * labels and buttons by object name. Each test makes its own window, drives it with QTest mouse
 * events, then checks the window's state or position, or the pixels of the grabbed bar. init saves
 * the global COLORS palette and activates Obsidian, and cleanup puts the saved palette back, so a
 * test that switches theme does not change the colours of the next one. The drag tests wait for
 * the window to be exposed before they press.
 */
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/custom_title_bar.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// A frameless window with the bar on top, shown on the offscreen screen.
struct FramelessWindow {
    // Owns the window. The layout and the bar are its children, so they are destroyed with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CustomTitleBar* bar;

    FramelessWindow() {
        window->setWindowFlags(Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new CustomTitleBar(window.get());
        layout->addWidget(bar);
        // The stretch takes the spare height, keeping the bar at its own 40 pixels at the top.
        layout->addStretch();
        window->setGeometry(100, 100, 600, 300);
        window->show();
    }

    QPushButton* button(const char* name) const {
        // Finds the child by object name, or returns nullptr, which the tests report with the
        // name.
        return bar->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QLabel* title() const { return bar->findChild<QLabel*>(QStringLiteral("windowTitle")); }
};

}  // namespace

class CustomTitleBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shows_title_and_window_buttons();
    void set_title_replaces_the_title();
    void maximize_button_follows_the_window_state();
    void minimize_button_minimizes_the_window();
    void close_button_closes_the_window();
    void left_drag_moves_the_window_with_the_pointer();
    void other_buttons_do_not_drag();
    void maximised_window_does_not_drag();
    void bar_takes_the_base_colour_of_each_theme_data();
    void bar_takes_the_base_colour_of_each_theme();

private:
    Palette saved_colors_;
};

void CustomTitleBarTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
}

void CustomTitleBarTest::cleanup() { COLORS = saved_colors_; }

void CustomTitleBarTest::shows_title_and_window_buttons() {
    FramelessWindow frame;
    QCOMPARE(frame.bar->objectName(), QStringLiteral("titleBar"));
    QCOMPARE(frame.bar->height(), 40);
    QVERIFY(frame.title());
    QCOMPARE(frame.title()->text(), QStringLiteral("KESTROVA // CORE_OS"));

    const QList<std::pair<const char*, QString>> buttons = {{"minimizeButton", QStringLiteral("—")},
                                                            {"maximizeButton", QStringLiteral("▢")},
                                                            {"closeButton", QStringLiteral("✕")}};
    // Each button must start to the right of the previous widget's right edge, beginning with the
    // title's.
    int previous_x = frame.title()->geometry().right();
    for (const auto& [name, text] : buttons) {
        QPushButton* button = frame.button(name);
        QVERIFY2(button, name);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->size(), QSize(30, 30));
        QVERIFY(button->isFlat());
        // Left to right after the title, the close button last at the right edge.
        QVERIFY(button->geometry().left() > previous_x);
        previous_x = button->geometry().right();
    }
    // right() is left + width − 1, so this measures the gap after the close button: a 10-pixel
    // margin to the bar's edge.
    QCOMPARE(frame.bar->width() - 1 - previous_x, 10);
}

void CustomTitleBarTest::set_title_replaces_the_title() {
    FramelessWindow frame;
    frame.bar->set_title(QStringLiteral("KESTROVA // COMMAND CENTER"));
    QCOMPARE(frame.title()->text(), QStringLiteral("KESTROVA // COMMAND CENTER"));
}

void CustomTitleBarTest::maximize_button_follows_the_window_state() {
    FramelessWindow frame;
    QPushButton* maximize = frame.button("maximizeButton");
    QVERIFY(!frame.window->isMaximized());

    QTest::mouseClick(maximize, Qt::LeftButton);
    QVERIFY(frame.window->isMaximized());
    QCOMPARE(maximize->text(), QStringLiteral("❐"));

    QTest::mouseClick(maximize, Qt::LeftButton);
    QVERIFY(!frame.window->isMaximized());
    QCOMPARE(maximize->text(), QStringLiteral("▢"));

    // The button asks the window, so a window maximised elsewhere is restored.
    frame.window->showMaximized();
    QTest::mouseClick(maximize, Qt::LeftButton);
    QVERIFY(!frame.window->isMaximized());
    QCOMPARE(maximize->text(), QStringLiteral("▢"));
}

void CustomTitleBarTest::minimize_button_minimizes_the_window() {
    FramelessWindow frame;
    QTest::mouseClick(frame.button("minimizeButton"), Qt::LeftButton);
    QVERIFY(frame.window->isMinimized());
}

void CustomTitleBarTest::close_button_closes_the_window() {
    FramelessWindow frame;
    QVERIFY(QTest::qWaitForWindowExposed(frame.window.get()));
    QTest::mouseClick(frame.button("closeButton"), Qt::LeftButton);
    QVERIFY(!frame.window->isVisible());
}

void CustomTitleBarTest::left_drag_moves_the_window_with_the_pointer() {
    FramelessWindow frame;
    QVERIFY(QTest::qWaitForWindowExposed(frame.window.get()));
    const QPoint start = frame.window->pos();

    // The press is at (200, 20) in bar coordinates. The move to (230, 35) is 30 right and 15 down,
    // and the window follows by that amount.
    QTest::mousePress(frame.bar, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(frame.bar, QPoint(230, 35));
    QTRY_COMPARE(frame.window->pos(), start + QPoint(30, 15));
    // The bar moved with the window, so the grab point is back under (200, 20).
    QTest::mouseMove(frame.bar, QPoint(180, 10));
    QTRY_COMPARE(frame.window->pos(), start + QPoint(10, 5));

    QTest::mouseRelease(frame.bar, Qt::LeftButton, {}, QPoint(200, 20));
    const QPoint released = frame.window->pos();
    QTest::mouseMove(frame.bar, QPoint(260, 30));
    // Delivers any pending move events, so a late drag would show before the comparison.
    QCoreApplication::processEvents();
    QCOMPARE(frame.window->pos(), released);
}

void CustomTitleBarTest::other_buttons_do_not_drag() {
    FramelessWindow frame;
    QVERIFY(QTest::qWaitForWindowExposed(frame.window.get()));
    const QPoint start = frame.window->pos();
    QTest::mousePress(frame.bar, Qt::RightButton, {}, QPoint(200, 20));
    QTest::mouseMove(frame.bar, QPoint(250, 30));
    QCoreApplication::processEvents();
    QCOMPARE(frame.window->pos(), start);
    // Releases the right button, so no press is left held after the test.
    QTest::mouseRelease(frame.bar, Qt::RightButton, {}, QPoint(250, 30));
}

void CustomTitleBarTest::maximised_window_does_not_drag() {
    FramelessWindow frame;
    QVERIFY(QTest::qWaitForWindowExposed(frame.window.get()));
    frame.window->showMaximized();
    QTRY_VERIFY(frame.window->isMaximized());
    // Waits until the maximised geometry has settled, so the start position is final before the
    // press.
    QTRY_COMPARE(frame.window->geometry(), frame.window->screen()->availableGeometry());
    const QPoint start = frame.window->pos();
    QTest::mousePress(frame.bar, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(frame.bar, QPoint(250, 40));
    QCoreApplication::processEvents();
    QCOMPARE(frame.window->pos(), start);
    QTest::mouseRelease(frame.bar, Qt::LeftButton, {}, QPoint(250, 40));
}

void CustomTitleBarTest::bar_takes_the_base_colour_of_each_theme_data() {
    QTest::addColumn<QString>("theme");
    for (const QString& theme : QStringList{"Obsidian", "Daylight", "Red Cyberpunk"}) {
        QTest::newRow(qPrintable(theme)) << theme;
    }
}

void CustomTitleBarTest::bar_takes_the_base_colour_of_each_theme() {
    QFETCH(QString, theme);
    FramelessWindow frame;
    // The theme changes after the bar is built, and update_theme applies it to the existing bar.
    activate_theme(theme);
    frame.bar->update_theme();
    const QImage image = frame.bar->grab().toImage();
    // Between the title and the buttons the bar shows its fill; its last row is
    // the divider line.
    QCOMPARE(image.pixelColor(image.width() / 2, 20), palette_color(COLORS["obsidian"]));
    QVERIFY(image.pixelColor(image.width() / 2, image.height() - 1) !=
            palette_color(COLORS["obsidian"]));
}

KESTROVA_TEST(CustomTitleBarTest);
#include "test_custom_title_bar.moc"
