// Where the main window opens on screens of every size, and the layouts that give
// way on narrow windows.
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/shell/main_window.h"
#include "gui/shell/window_fit.h"
#include "gui/views/library_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "support/temp_facade.h"
#include "support/test_registry.h"

using namespace kestrova;

// Checks fit_window alone on fixed screen areas, a real window on the test's screen, and two
// layouts at set window sizes.
class WindowFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fits_the_free_area_data();
    void fits_the_free_area();
    void window_opens_within_its_screen();
    void library_grid_gives_a_column_data();
    void library_grid_gives_a_column();
    void study_start_stays_in_view_data();
    void study_start_stays_in_view();
};

// Each row gives a screen's free area and the minimum size and geometry fit_window must return. On
// 1920x1080 the expected 1400x900 window is centred: (1920-1400)/2 = 260 and (1080-900)/2 = 90. A
// second screen starting at x 1920 puts it at 1920+260 = 2180. A 1280x800 laptop with a 32-pixel
// panel gets the whole 1280x768 left. A 1024x600 screen is below 1280x720, so the minimum shrinks
// to the free area.
void WindowFitTest::fits_the_free_area_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("geometry");
    // A laptop's panel takes some of its height; the window takes what is left.
    QTest::newRow("1280x800 with a panel")
        << QRect(0, 32, 1280, 768) << QSize(1280, 720) << QRect(0, 32, 1280, 768);
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QSize(1280, 720)
                              << QRect(0, 0, 1366, 768);
    QTest::newRow("1920x1080 centred")
        << QRect(0, 0, 1920, 1080) << QSize(1280, 720) << QRect(260, 90, 1400, 900);
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1920, 1080) << QSize(1280, 720) << QRect(2180, 90, 1400, 900);
    QTest::newRow("smaller than the minimum")
        << QRect(0, 0, 1024, 600) << QSize(1024, 600) << QRect(0, 0, 1024, 600);
}

void WindowFitTest::fits_the_free_area() {
    QFETCH(QRect, available);
    QFETCH(QSize, minimum);
    QFETCH(QRect, geometry);
    const WindowFit fit = fit_window(WINDOW_OPENING_SIZE, available);
    QCOMPARE(fit.minimum, minimum);
    QCOMPARE(fit.geometry, geometry);
    // Beyond the exact rows, the geometry must never leave the free area.
    QVERIFY(available.contains(fit.geometry));
}

void WindowFitTest::window_opens_within_its_screen() {
    test::TempFacade store;
    MainWindow window(&store.db, AppConfig{});
    // QWidget::screen is named outright because MainWindow's own screen(ScreenIndex) hides the
    // base member.
    const QRect available = window.QWidget::screen()->availableGeometry();
    // The minimum is bounded to the free area, so a screen smaller than WINDOW_MINIMUM_SIZE still
    // gets a window that fits.
    QCOMPARE(window.minimumSize(), WINDOW_MINIMUM_SIZE.boundedTo(available.size()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // frameGeometry includes the window frame, so the title bar must fit too, on whatever screen
    // the test runs.
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4")
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())));
}

// Five subjects must give two columns up to 1366 wide and three at 1920.
void WindowFitTest::library_grid_gives_a_column_data() {
    QTest::addColumn<QSize>("window_size");
    QTest::addColumn<int>("columns");
    QTest::newRow("1280x720") << QSize(1280, 720) << 2;
    QTest::newRow("1366x768") << QSize(1366, 768) << 2;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 3;
}

void WindowFitTest::library_grid_gives_a_column() {
    QFETCH(QSize, window_size);
    QFETCH(int, columns);
    test::TempFacade store;
    // Five cards: at three columns they fill one row of three and one of two, so every column has
    // a card.
    for (const char* name : {"Cell Biology", "European History", "Classical Mechanics",
                             "Organic Chemistry", "Latin Literature"}) {
        store.db.create_subject(name);
    }
    MainWindow window(&store.db, AppConfig{});
    window.resize(window_size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window._navigate(ScreenIndex::Library);
    auto* library = qobject_cast<LibraryView*>(window.screen(ScreenIndex::Library));
    // The cards may come after navigation, so this waits for all five. qWait(0) then lets queued
    // layout events run before positions are read.
    QTRY_COMPARE(library->subject_cards().size(), size_t{5});
    QTest::qWait(0);
    const std::vector<IntelSubjectCard*> cards = library->subject_cards();
    // The cards' grandparent is taken as the scroll viewport. Each card's right edge, mapped into
    // it, must fall inside its width, so no column is cut off.
    QWidget* viewport = cards.front()->parentWidget()->parentWidget();
    QSet<int> lefts;
    for (IntelSubjectCard* card : cards) {
        const QRect in_viewport(card->mapTo(viewport, QPoint(0, 0)), card->size());
        QVERIFY2(in_viewport.right() < viewport->width(),
                 qPrintable(QStringLiteral("a card ends at %1 of %2")
                                .arg(in_viewport.right())
                                .arg(viewport->width())));
        // x() is relative to the cards' shared parent, so equal values mean the same column, and
        // the set's size is the column count.
        lefts << card->x();
    }
    QCOMPARE(lefts.size(), columns);
}

void WindowFitTest::study_start_stays_in_view_data() {
    QTest::addColumn<QSize>("window_size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    // 1280x800 is the height at which the button sat below the fold.
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The selection scrolls on short windows; its start button must not scroll away
// with it (at 1280x800 it sat below the fold).
void WindowFitTest::study_start_stays_in_view() {
    QFETCH(QSize, window_size);
    test::TempFacade store;
    MainWindow window(&store.db, AppConfig{});
    window.resize(window_size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window._navigate(ScreenIndex::StudyMode);
    auto* study = qobject_cast<StudyModeView*>(window.screen(ScreenIndex::StudyMode));
    QPushButton* start = study->selection_view()->start_btn();
    // Waits until the button shows after navigation.
    QTRY_VERIFY(start->isVisible());
    const QRect in_window(start->mapTo(&window, QPoint(0, 0)), start->size());
    // The button must lie inside the window, and its visible region must be its whole rect, so no
    // scrolling parent clips it.
    QVERIFY2(
        window.rect().contains(in_window) && start->visibleRegion().boundingRect() == start->rect(),
        qPrintable(QStringLiteral("the start button is at %1,%2 in a window %3 high")
                       .arg(in_window.x())
                       .arg(in_window.y())
                       .arg(window.height())));
}

KESTROVA_TEST(WindowFitTest);
#include "test_window_fit.moc"
