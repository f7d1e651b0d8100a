// The analytics screen's chart widgets on their own: heatmap levels, geometry and
// tooltips, bar charts and the subject bar, read back from what they paint.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include "gui/kit/styles.h"
#include "gui/views/analytics/analytics_metric_card.h"
#include "gui/views/analytics/pro_bar_chart.h"
#include "gui/views/analytics/pro_heatmap.h"
#include "gui/views/analytics/subject_time_bar.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

using namespace kestrova;
using test::near;

namespace {

// Painted colours go through antialiasing and the window background; a channel
// may be off by a little.
QColor token_color(const char* key) { return palette_color(COLORS[QString::fromLatin1(key)]); }

// Renders the widget into an image so tests can read back the colours it painted.
QImage painted(QWidget& widget) { return widget.grab().toImage(); }

}  // namespace

class AnalyticsChartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts and ends on the same theme, so COLORS lookups match what the widgets paint
    // and a theme change does not leak into later tests.
    void init() { activate_theme("Obsidian"); }
    void cleanup() { activate_theme("Obsidian"); }

    void metric_card_shows_caption_and_value();
    void heatmap_fills_by_minutes_data();
    void heatmap_fills_by_minutes();
    void heatmap_cell_size_follows_width_data();
    void heatmap_cell_size_follows_width();
    void heatmap_tooltip_data();
    void heatmap_tooltip();
    void heatmap_hover_shows_tooltip();
    void bar_chart_scales_to_largest_value();
    void bar_chart_with_all_zeros_shows_only_labels();
    void subject_bar_draws_segments_in_order();
};

void AnalyticsChartsTest::metric_card_shows_caption_and_value() {
    AnalyticsMetricCard card("Avg Score", "0%");
    QCOMPARE(card.lbl()->text(), QString("Avg Score"));
    QCOMPARE(card.lbl()->objectName(), QString("metricLabel"));
    QCOMPARE(card.val()->text(), QString("0%"));
    QCOMPARE(card.val()->objectName(), QString("metricValue"));
    QCOMPARE(card.objectName(), QString("glassCard"));
    card.set_value("83%");
    QCOMPARE(card.val()->text(), QString("83%"));
    // After set_value the value label is restyled with the metric_primary colour.
    QVERIFY(card.val()->styleSheet().contains(COLORS["metric_primary"]));
}

void AnalyticsChartsTest::heatmap_fills_by_minutes_data() {
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("level");
    // Levels by minutes: 0 is empty, 1–14 is level 1, 15–29 is level 2, 30–59 is level 3, and 60
    // or more is level 4. The rows sit on both sides of each boundary.
    QTest::newRow("no study") << qint64(0) << "heatmap_empty";
    QTest::newRow("one minute") << qint64(1) << "heatmap_1";
    QTest::newRow("14 minutes") << qint64(14) << "heatmap_1";
    QTest::newRow("15 minutes") << qint64(15) << "heatmap_2";
    QTest::newRow("29 minutes") << qint64(29) << "heatmap_2";
    QTest::newRow("30 minutes") << qint64(30) << "heatmap_3";
    QTest::newRow("59 minutes") << qint64(59) << "heatmap_3";
    QTest::newRow("an hour") << qint64(60) << "heatmap_4";
    QTest::newRow("five hours") << qint64(300) << "heatmap_4";
}

void AnalyticsChartsTest::heatmap_fills_by_minutes() {
    QFETCH(qint64, minutes);
    QFETCH(QString, level);
    QCOMPARE(ProHeatmap::level_key(minutes), level);

    ProHeatmap heatmap;
    heatmap.resize(600, 140);
    // A record is {minutes, sessions, date}, stored under the key for column 3, row 2.
    heatmap.set_data({{ProHeatmap::cell_key(3, 2), {minutes, 1, "2024-03-10"}}});
    const QImage image = painted(heatmap);
    const QPoint drawn = heatmap.cell_rect(3, 2).center().toPoint();
    // The cell is sampled at its centre, away from antialiased edges.
    QVERIFY(near(image.pixelColor(drawn), palette_color(COLORS[level])));
    // A cell without a record is left out, not drawn empty.
    const QPoint missing = heatmap.cell_rect(4, 2).center().toPoint();
    QVERIFY(!near(image.pixelColor(missing), palette_color(COLORS[level])));
    QVERIFY(!near(image.pixelColor(missing), token_color("heatmap_empty")));
}

void AnalyticsChartsTest::heatmap_cell_size_follows_width_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("cell");
    // The expected cells fit 30 columns after a 35 px margin with 4 px gaps: cell = (width − 35 −
    // 29·4) / 30, clamped to 8..14. Width 500 gives 349/30; width 900 gives about 25, which clamps
    // to 14; width 300 gives about 5, and width 20 a negative size, which both clamp to 8.
    QTest::newRow("wide: at most 14") << 900 << qreal(14);
    QTest::newRow("between the limits") << 500 << qreal(349) / 30;
    QTest::newRow("narrow: at least 8") << 300 << qreal(8);
    QTest::newRow("narrower than the margin") << 20 << qreal(8);
}

void AnalyticsChartsTest::heatmap_cell_size_follows_width() {
    QFETCH(int, width);
    QFETCH(qreal, cell);
    ProHeatmap heatmap;
    heatmap.resize(width, 140);
    QCOMPARE(heatmap.cell_size(), cell);
    // Cell (column, row) is expected at x = 35 + column·(cell + 4) and y = row·(cell + 4).
    QCOMPARE(heatmap.cell_rect(0, 0), QRectF(35, 0, cell, cell));
    QCOMPARE(heatmap.cell_rect(29, 6), QRectF(35 + 29 * (cell + 4), 6 * (cell + 4), cell, cell));
}

void AnalyticsChartsTest::heatmap_tooltip_data() {
    // Width 600: cells of 14 on a pitch of 18 from x = 35.
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QString>("tooltip");
    // x = 35 + 28·18 + 5 = 544 and y = 6·18 + 5 = 113 fall inside column 28, row 6.
    QTest::newRow("a studied day")
        << QPointF(35 + 28 * 18 + 5, 6 * 18 + 5) << "<b>2024-03-09</b><br>14 mins<br>1 sessions";
    QTest::newRow("a day without study")
        << QPointF(35 + 28 * 18 + 5, 5 * 18 + 5) << "<b>2024-03-08</b><br>0 mins<br>0 sessions";
    // An offset of 16 is in the 4 px gap after the 14 px cell, yet it still maps to that cell, so
    // the hit test works on the 18 px pitch.
    QTest::newRow("in the gap after a cell counts for it")
        << QPointF(35 + 28 * 18 + 16, 6 * 18 + 16) << "<b>2024-03-09</b><br>14 mins<br>1 sessions";
    // x = 30 is inside the 35 px label margin.
    QTest::newRow("the label margin") << QPointF(30, 6 * 18 + 5) << "";
    // Column 29, row 1 has no record, because the data ends at column 29, row 0, so no tooltip
    // appears.
    QTest::newRow("a day after today") << QPointF(35 + 29 * 18 + 5, 1 * 18 + 5) << "";
    QTest::newRow("below the grid") << QPointF(35 + 28 * 18 + 5, 7 * 18 + 5) << "";
    // Column 30 is past the last of the 30 columns, and row 7 in the row above is past the seventh
    // row.
    QTest::newRow("right of the grid") << QPointF(35 + 30 * 18 + 5, 5) << "";
}

void AnalyticsChartsTest::heatmap_tooltip() {
    QFETCH(QPointF, pointer);
    QFETCH(QString, tooltip);
    ProHeatmap heatmap;
    heatmap.resize(600, 140);
    heatmap.set_data({{ProHeatmap::cell_key(28, 6), {14, 1, "2024-03-09"}},
                      {ProHeatmap::cell_key(28, 5), {0, 0, "2024-03-08"}},
                      {ProHeatmap::cell_key(29, 0), {40, 2, "2024-03-10"}}});
    QCOMPARE(heatmap.tooltip_at(pointer), tooltip);
}

void AnalyticsChartsTest::heatmap_hover_shows_tooltip() {
    ProHeatmap heatmap;
    // Mouse tracking is needed so move events arrive without a button held down.
    QVERIFY(heatmap.hasMouseTracking());
    heatmap.resize(600, 140);
    heatmap.set_data({{ProHeatmap::cell_key(0, 0), {75, 3, "2023-08-20"}}});
    heatmap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&heatmap));
    // (40, 5) is inside cell 0,0, which spans x 35–49; QTRY_COMPARE waits because the tooltip
    // appears asynchronously.
    QTest::mouseMove(&heatmap, QPoint(40, 5));
    QTRY_COMPARE(QToolTip::text(), QString("<b>2023-08-20</b><br>75 mins<br>3 sessions"));
    // Moving into the label margin must hide the tooltip again.
    QTest::mouseMove(&heatmap, QPoint(10, 5));
    QTRY_VERIFY(!QToolTip::isVisible());
}

void AnalyticsChartsTest::bar_chart_scales_to_largest_value() {
    ProBarChart chart;
    // A new chart has cyan bars and seven zero values.
    QCOMPARE(chart.bar_color(), COLORS["accent_cyan"]);
    QCOMPARE(chart.values(), QList<double>(7, 0.0));

    // Width 150: bars of 10 at x = 10, 30, 50, ...; height 130: the largest is 110 high.
    chart.resize(150, 130);
    chart.set_bar_color(COLORS["state_success"]);
    // The 110 px for the largest value 4 run up from the bottom at 130, so its top is at 20. Value
    // 2 is 55 px high, with its top at 75, and value 1 is 27.5 px high, with its top at 102.5. The
    // samples below sit just inside and just outside each top.
    chart.set_values({4, 0, 2, 0, 0, 0, 1});
    const QImage image = painted(chart);
    const QColor bar = token_color("state_success");
    const QColor background = image.pixelColor(0, 0);
    // x_of(i) is the middle of bar i: 10 + 20·i + 5.
    const auto x_of = [](int i) { return 10 + i * 20 + 5; };
    QVERIFY(near(image.pixelColor(x_of(0), 21), bar));  // full opacity at its top
    QVERIFY(near(image.pixelColor(x_of(0), 18), background));
    QVERIFY(!near(image.pixelColor(x_of(2), 76), background));  // half as high
    QVERIFY(near(image.pixelColor(x_of(2), 73), background));
    QVERIFY(!near(image.pixelColor(x_of(6), 104), background));  // a quarter
    QVERIFY(near(image.pixelColor(x_of(6), 100), background));
    // A bar fades towards its foot.
    QVERIFY(!near(image.pixelColor(x_of(0), 128), bar));
    // Days without study have no bar, and no labels were given.
    for (const int empty : {1, 3, 4, 5}) {
        // Samples every 8 px down each empty column.
        for (int y = 0; y < 130; y += 8)
            QVERIFY(near(image.pixelColor(x_of(empty), y), background));
    }
    // Between bars there is nothing.
    QVERIFY(near(image.pixelColor(25, 100), background));
}

void AnalyticsChartsTest::bar_chart_with_all_zeros_shows_only_labels() {
    ProBarChart chart;
    chart.resize(430, 130);  // bars of 50
    chart.set_values(QList<double>(7, 0.0), QStringList(7, "WWW"));
    const QImage image = painted(chart);
    const QColor background = image.pixelColor(0, 0);
    int label_pixels = 0;
    for (int y = 0; y < 130; ++y) {
        for (int x = 0; x < 430; ++x) {
            if (near(image.pixelColor(x, y), background)) continue;
            // With all values zero, every painted pixel must be in the bottom 15 px where the
            // labels are; label_pixels > 0 then proves the labels were drawn at all.
            QVERIFY2(y >= 115,
                     qPrintable(QString("painted at %1,%2 above the labels").arg(x).arg(y)));
            ++label_pixels;
        }
    }
    QVERIFY(label_pixels > 0);
}

void AnalyticsChartsTest::subject_bar_draws_segments_in_order() {
    SubjectTimeBar bar;
    // A new bar has a height of 12.
    QCOMPARE(bar.height(), 12);
    bar.resize(200, 12);
    // Each segment is {percentage, colour}. On a width of 200, 50% spans 0–100 and 30% spans
    // 100–160; the samples at x 50 and 130 fall inside them, at mid-height.
    bar.set_data({{50, COLORS["accent_cyan"]}, {30, COLORS["state_success"]}});
    QCOMPARE(bar.segments().size(), std::size_t(2));
    const QImage image = painted(bar);
    QVERIFY(near(image.pixelColor(50, 6), token_color("accent_cyan")));
    QVERIFY(near(image.pixelColor(130, 6), token_color("state_success")));
    // The shares add up to 80%: the bar stops short of the right end.
    const QColor rest = image.pixelColor(190, 6);
    QVERIFY(!near(rest, token_color("accent_cyan")));
    QVERIFY(!near(rest, token_color("state_success")));
    // Segments are outlined in black: the edge between them is darker than either.
    QVERIFY(image.pixelColor(99, 6).lightness() < token_color("accent_cyan").lightness());
    QVERIFY(image.pixelColor(99, 6).lightness() < token_color("state_success").lightness());

    // With no segments, the spot that was cyan now shows the same colour as the unfilled
    // remainder.
    bar.set_data({});
    QVERIFY(near(painted(bar).pixelColor(50, 6), rest));
}

KESTROVA_TEST(AnalyticsChartsTest);
#include "test_analytics_charts.moc"
