/*
 * Paints a grid of ProHeatmap::COLUMNS by ROWS rounded cells, each found in the data map by its
 * key and coloured by a level chosen from its minutes. It adds weekday labels in the left margin
 * and shows a tooltip for the cell under the mouse. cell_size is the single source of geometry:
 * painting through cell_rect and hit-testing in tooltip_at both derive from it, so hover always
 * lands on the painted cell.
 */
#include "gui/views/analytics/pro_heatmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "gui/kit/styles.h"

namespace kestrova {

namespace {

// A cell's side is kept between 8 and 14 pixels.
constexpr qreal MIN_CELL = 8;
constexpr qreal MAX_CELL = 14;
constexpr qreal MIN_AVAILABLE_WIDTH = 100;

struct RowLabel {
    int row;
    const char* text;
};
constexpr RowLabel ROW_LABELS[] = {{1, "Mon"}, {3, "Wed"}, {5, "Fri"}};

}  // namespace

ProHeatmap::ProHeatmap(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(140);
    // Move events then arrive without a button pressed, which hover tooltips need.
    setMouseTracking(true);
}

void ProHeatmap::set_data(HeatmapData data) {
    data_ = std::move(data);
    update();
}

QString ProHeatmap::cell_key(int column, int row) {
    return QStringLiteral("day_%1_%2").arg(column).arg(row);
}

QString ProHeatmap::level_key(std::int64_t minutes) {
    // Thresholds: none at 0 or below, then under 15, under 30, under 60, and 60 or more; 45
    // minutes gives heatmap_3.
    if (minutes <= 0) return QStringLiteral("heatmap_empty");
    if (minutes < 15) return QStringLiteral("heatmap_1");
    if (minutes < 30) return QStringLiteral("heatmap_2");
    if (minutes < 60) return QStringLiteral("heatmap_3");
    return QStringLiteral("heatmap_4");
}

qreal ProHeatmap::cell_size() const {
    // At a width of 400, available is 365 and the cell is (365 - 116) / 30, about 8.3. At 600 it
    // would be about 15 and is clamped to 14. Below 135 the floor of 100 leaves a negative size,
    // which is clamped to 8.
    const qreal available = std::max<qreal>(width() - LABEL_MARGIN, MIN_AVAILABLE_WIDTH);
    return std::clamp((available - (COLUMNS - 1) * GAP) / COLUMNS, MIN_CELL, MAX_CELL);
}

QRectF ProHeatmap::cell_rect(int column, int row) const {
    const qreal cell = cell_size();
    // The grid starts at the top edge, with no top margin.
    return {LABEL_MARGIN + column * (cell + GAP), row * (cell + GAP), cell, cell};
}

QString ProHeatmap::tooltip_at(QPointF pos) const {
    if (pos.x() < LABEL_MARGIN) return {};
    const qreal step = cell_size() + GAP;
    // Each step includes the gap after a cell, so a pointer in a gap maps to the cell before it;
    // floor keeps negative positions negative.
    const int column = static_cast<int>(std::floor((pos.x() - LABEL_MARGIN) / step));
    const int row = static_cast<int>(std::floor(pos.y() / step));
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) return {};
    const auto entry = data_.find(cell_key(column, row));
    if (entry == data_.end()) return {};
    const HeatmapDay& day = entry->second;
    return QStringLiteral("<b>%1</b><br>%2 mins<br>%3 sessions")
        .arg(day.date)
        .arg(day.minutes)
        .arg(day.sessions);
}

void ProHeatmap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            const auto entry = data_.find(cell_key(column, row));
            // Absent cells, the days after today, are left unpainted.
            if (entry == data_.end()) continue;
            painter.setBrush(palette_color(COLORS[level_key(entry->second.minutes)]));
            painter.drawRoundedRect(cell_rect(column, row), 2, 2);
        }
    }

    const qreal cell = cell_size();
    painter.setFont(QFont(QStringLiteral("JetBrains Mono"), 8));
    painter.setPen(palette_color(COLORS["text_secondary"]));
    for (const RowLabel& label : ROW_LABELS) {
        // The baseline sits one pixel above the bottom of the labelled row's cell.
        painter.drawText(QPointF(0, label.row * (cell + GAP) + cell - 1),
                         QString::fromLatin1(label.text));
    }
}

void ProHeatmap::mouseMoveEvent(QMouseEvent* event) {
    const QString text = tooltip_at(event->position());
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    }
    // The event is still handed to the base class after the tooltip is updated.
    QWidget::mouseMoveEvent(event);
}

}  // namespace kestrova
