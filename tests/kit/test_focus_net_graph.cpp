/*
 * Checks the focus graph widget: added values are clamped to the range 0 to 1 and kept as a
 * series, the line is drawn at the height each value implies, the scan band moves and wraps only
 * while the widget is shown, and colours come from the theme active when the widget was built.
 * Each picture is taken by resizing the graph to 200×160 and grabbing it. line_row and line_near
 * then look for the success colour against the surface colour. init and cleanup save and restore
 * the global COLORS, so every test starts from the Obsidian theme.
 */
#include <QTest>
#include <cmath>
#include <optional>
#include <vector>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Every rendered graph gets this size, and the expected rows 20, 80 and 128 used elsewhere follow
// from this height.
constexpr int WIDTH = 200;
constexpr int HEIGHT = 160;

// Sum of the absolute RGB differences, with alpha ignored: for example (10,20,30) against
// (13,18,30) gives 3+2+0 = 5.
int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The row in `column` whose pixel is nearest the line colour, looking only above
// the caption; nothing when no pixel there is even half way to it.
std::optional<int> line_row(const QImage& image, int column, const QColor& line,
                            const QColor& background) {
    // The bottom 25 rows hold the caption, whose text is also in the line colour, so they are left
    // out of the search.
    const int caption_top = image.height() - 25;
    int best_row = -1;
    // The threshold starts at half the line-to-background distance, so a row is picked only when
    // it is nearer the line than that. Only a strictly smaller distance replaces the best row, so
    // on a tie the upper row wins.
    int best = distance(line, background) / 2;
    for (int row = 3; row < caption_top; ++row) {
        const int d = distance(image.pixelColor(column, row), line);
        if (d < best) {
            best = d;
            best_row = row;
        }
    }
    // best_row is still -1 when no pixel beat the half-way threshold, as with an empty or
    // single-value graph.
    if (best_row < 0) return std::nullopt;
    return best_row;
}

// Whether a pixel next to (x, y) is at least half way from the background to the
// line colour.
bool line_near(const QImage& image, int x, int y, const QColor& line, const QColor& background) {
    // Checks the 3×3 block centred on (x, y), so a line end that is a pixel off still counts.
    // Points outside the image are skipped, which matters for the calls at x = 0 and x = WIDTH -
    // 1.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint at(x + dx, y + dy);
            if (image.rect().contains(at) &&
                distance(image.pixelColor(at), line) < distance(line, background) / 2) {
                return true;
            }
        }
    }
    return false;
}

// Resizing before the grab gives every picture the same size, whatever the widget's default size
// is.
QImage render(FocusNetGraph& graph) {
    graph.resize(WIDTH, HEIGHT);
    return graph.grab().toImage();
}

}  // namespace

class FocusNetGraphTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void values_are_clamped_data();
    void values_are_clamped();
    void clear_data_empties_the_series();
    void single_value_draws_no_line();
    void line_sits_at_the_value_height_data();
    void line_sits_at_the_value_height();
    void long_series_still_reaches_first_and_last_value();
    void scan_band_wraps_past_the_bottom();
    void scan_runs_only_while_shown();
    void drawn_line_follows_values_added_after_a_paint();
    void colours_stay_those_of_the_theme_it_was_built_in();

private:
    Palette saved_colors_;
    QColor line_;
    QColor background_;
};

// The global palette is saved before the theme switch so cleanup can put it back. line_ and
// background_ are read after activation, so they hold the Obsidian colours that the pixel checks
// compare against.
void FocusNetGraphTest::init() {
    saved_colors_ = COLORS;
    activate_theme("Obsidian");
    line_ = palette_color(COLORS["state_success"]);
    background_ = palette_color(COLORS["surface_1"]);
}

// Restoring the palette keeps a theme switch in one test, such as the Daylight switch in the last
// test, from reaching the next one.
void FocusNetGraphTest::cleanup() { COLORS = saved_colors_; }

void FocusNetGraphTest::values_are_clamped_data() {
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("stored");
    QTest::newRow("above one") << 1.4 << 1.0;
    QTest::newRow("below zero") << -0.2 << 0.0;
    QTest::newRow("inside") << 0.37 << 0.37;
    QTest::newRow("upper bound") << 1.0 << 1.0;
    QTest::newRow("lower bound") << 0.0 << 0.0;
}

// The comparison covers the whole series, so it also shows that the clamped value is appended
// after the 0.5 already there.
void FocusNetGraphTest::values_are_clamped() {
    QFETCH(double, given);
    QFETCH(double, stored);
    FocusNetGraph graph;
    graph.add_focus_value(0.5);
    graph.add_focus_value(given);
    QCOMPARE(graph.values(), std::vector<double>({0.5, stored}));
}

// Column 110 is checked both before and after clearing. A missing line afterwards therefore comes
// from clear_data and not from a column the line never reaches. The final add shows that the
// series starts again from empty.
void FocusNetGraphTest::clear_data_empties_the_series() {
    FocusNetGraph graph;
    for (int i = 0; i < 10; ++i) graph.add_focus_value(0.5);
    QVERIFY(line_row(render(graph), 110, line_, background_));

    graph.clear_data();
    QVERIFY(graph.values().empty());
    QVERIFY(!line_row(render(graph), 110, line_, background_));
    graph.add_focus_value(0.9);
    QCOMPARE(graph.values(), std::vector<double>({0.9}));
}

// A single value gives no segment to draw, so no column finds the line, yet the caption is still
// drawn in the line colour.
void FocusNetGraphTest::single_value_draws_no_line() {
    FocusNetGraph graph;
    graph.add_focus_value(0.5);
    const QImage image = render(graph);
    for (int column : {1, 40, 110, 140, WIDTH - 2}) {
        QVERIFY2(!line_row(image, column, line_, background_), qPrintable(QString::number(column)));
    }
    // Where two values of 0.5 would draw the line, away from the grid: background.
    QCOMPARE(image.pixelColor(110, 80), background_);
    // The caption is still there, in the line colour.
    bool caption = false;
    // Searches a 50×14 area at the lower left for any pixel within 60 of the line colour. Both
    // loops stop at the first hit.
    for (int x = 10; x < 60 && !caption; ++x) {
        for (int y = HEIGHT - 22; y < HEIGHT - 8 && !caption; ++y) {
            caption = distance(image.pixelColor(x, y), line_) < 60;
        }
    }
    QVERIFY(caption);
}

void FocusNetGraphTest::line_sits_at_the_value_height_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected_y");  // 20 + (1 - value) * (160 - 40)
    QTest::newRow("full focus") << 1.0 << 20;
    QTest::newRow("half") << 0.5 << 80;
    // A value of 0.1 gives 20 + 0.9 × 120 = 128.
    QTest::newRow("low") << 0.1 << 128;
    // 1.4 is clamped to 1.0 before plotting, so it lands on row 20 like full focus.
    QTest::newRow("clamped above") << 1.4 << 20;
}

void FocusNetGraphTest::line_sits_at_the_value_height() {
    QFETCH(double, value);
    QFETCH(int, expected_y);
    FocusNetGraph graph;
    for (int i = 0; i < 10; ++i) graph.add_focus_value(value);
    const QImage image = render(graph);
    // Checks one column on each side of the middle, and each is allowed one pixel of slack for
    // antialiasing.
    for (int column : {40, 140}) {
        const auto row = line_row(image, column, line_, background_);
        QVERIFY(row);
        QVERIFY2(std::abs(*row - expected_y) <= 1,
                 qPrintable(QStringLiteral("line at %1, expected %2").arg(*row).arg(expected_y)));
    }
}

void FocusNetGraphTest::long_series_still_reaches_first_and_last_value() {
    // A three-hour session at 30 frames a second, low throughout but for a peak at
    // the very first and the very last frame.
    FocusNetGraph graph;
    // 3 × 3600 × 30 = 324000 values. The size check below shows that every one of them is kept.
    constexpr int FRAMES = 3 * 60 * 60 * 30;
    graph.add_focus_value(1.0);
    for (int i = 0; i < FRAMES - 2; ++i) graph.add_focus_value(0.1);
    graph.add_focus_value(1.0);
    QCOMPARE(graph.values().size(), size_t(FRAMES));

    const QImage image = render(graph);
    // Both peaks must still show at y = 20 at the image's two edges, so a series this long must
    // still have its first and last values drawn.
    QVERIFY(line_near(image, 0, 20, line_, background_));
    QVERIFY(line_near(image, WIDTH - 1, 20, line_, background_));
    // A column a few pixels right of the centre must sit on row 128, the row for 0.1.
    const auto middle = line_row(image, WIDTH / 2 + 3, line_, background_);
    QVERIFY(middle);
    QVERIFY2(std::abs(*middle - 128) <= 1, qPrintable(QString::number(*middle)));
}

// The band is expected to start at 0 and move by 2 each step. Once it reaches the widget height of
// 160, the next step wraps it to 0 instead of going past the bottom.
void FocusNetGraphTest::scan_band_wraps_past_the_bottom() {
    FocusNetGraph graph;
    graph.resize(WIDTH, HEIGHT);
    QCOMPARE(graph.scan_position(), 0);
    graph.advance_scan();
    QCOMPARE(graph.scan_position(), 2);
    while (graph.scan_position() != HEIGHT) graph.advance_scan();
    graph.advance_scan();
    QCOMPARE(graph.scan_position(), 0);
}

// The scan runs only between show and hide. QTRY_VERIFY waits until the running scan has moved at
// least one step.
void FocusNetGraphTest::scan_runs_only_while_shown() {
    FocusNetGraph graph;
    graph.resize(WIDTH, HEIGHT);
    QVERIFY(!graph.scan_running());
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    QVERIFY(graph.scan_running());
    QTRY_VERIFY(graph.scan_position() > 0);
    graph.hide();
    QVERIFY(!graph.scan_running());
}

// The line is kept as a picture between values: one added right after a paint must
// still be in the next picture.
void FocusNetGraphTest::drawn_line_follows_values_added_after_a_paint() {
    // The first render at 1.0 fills the kept picture. After clearing, values of 0.5 must show at
    // row 80. Two more values of 0.1, added with no paint in between, must pull the right-hand end
    // down to row 128.
    FocusNetGraph graph;
    for (int i = 0; i < 10; ++i) graph.add_focus_value(1.0);
    const auto high = line_row(render(graph), 140, line_, background_);
    QVERIFY(high);
    QVERIFY(std::abs(*high - 20) <= 1);
    graph.clear_data();
    for (int i = 0; i < 10; ++i) graph.add_focus_value(0.5);
    const auto half = line_row(render(graph), 140, line_, background_);
    QVERIFY(half);
    QVERIFY2(std::abs(*half - 80) <= 1, qPrintable(QString::number(*half)));
    graph.add_focus_value(0.1);
    graph.add_focus_value(0.1);
    const auto last = line_row(render(graph), WIDTH - 1, line_, background_);
    QVERIFY(last);
    QVERIFY2(std::abs(*last - 128) <= 1, qPrintable(QString::number(*last)));
}

// The graph is built under Obsidian in init, and the theme switches to Daylight before the first
// paint. The background pixel must still be Obsidian's surface colour.
void FocusNetGraphTest::colours_stay_those_of_the_theme_it_was_built_in() {
    FocusNetGraph graph;
    activate_theme("Daylight");
    const QImage image = render(graph);
    QCOMPARE(image.pixelColor(110, 80), background_);
}

KESTROVA_TEST(FocusNetGraphTest);
#include "test_focus_net_graph.moc"
