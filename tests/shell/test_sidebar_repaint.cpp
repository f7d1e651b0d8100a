// The sidebar is drawn sheared, so an entry's old look reaches a few pixels past
// the entry: what the screen shows after the user opens another screen and moves
// the pointer over the entries must equal a fresh drawing of the sidebar, with no
// trace of an earlier highlight beside an entry.
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "gui/kit/styles.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "window_fixture.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

constexpr int MARGIN = 10;

// Pixels of `shown` that differ from `fresh` by more than a render's rounding.
int differing_pixels(const QImage& shown, const QImage& fresh) {
    int count = 0;
    for (int y = 0; y < std::min(shown.height(), fresh.height()); ++y) {
        for (int x = 0; x < std::min(shown.width(), fresh.width()); ++x) {
            if (!near(shown.pixelColor(x, y), fresh.pixelColor(x, y))) ++count;
        }
    }
    return count;
}

}  // namespace

class SidebarRepaintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_trace_of_an_old_look_stays();
};

void SidebarRepaintTest::no_trace_of_an_old_look_stays() {
    WindowFixture fixture;
    MainWindow& window = *fixture.window;
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(COLORS.geometry.tilt_x != 0 || COLORS.geometry.tilt_y != 0,
             "the default theme draws the sidebar sheared");
    const QList<QPushButton*> buttons = nav_buttons(window);
    QVERIFY(buttons.size() > 3);

    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QTest::mouseMove(buttons[2]);
    QTest::mouseMove(buttons[3]);
    QTest::mouseMove(&window, QPoint(window.width() - 10, window.height() / 2));
    // Long enough for the repaints and the entries' hover fades to end.
    QTest::qWait(600);

    // The entries and a margin around them, where an old look would stay; the logo
    // and the figures below may land a pixel apart in the two drawings.
    QWidget* sidebar = window.sidebar();
    const int top = buttons.front()->mapTo(&window, QPoint()).y() - MARGIN;
    const int bottom =
        buttons.back()->mapTo(&window, QPoint(0, buttons.back()->height())).y() + MARGIN;
    const QRect area(sidebar->mapTo(&window, QPoint()).x(), top, sidebar->width(), bottom - top);
    const QImage shown =
        window.windowHandle()
            ->screen()
            ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
            .toImage();
    const QImage fresh = window.grab(area).toImage();
    QCOMPARE(shown.size(), fresh.size());
    QCOMPARE(differing_pixels(shown, fresh), 0);
}

KESTROVA_TEST(SidebarRepaintTest);
#include "test_sidebar_repaint.moc"
