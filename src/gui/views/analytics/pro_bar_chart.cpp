/*
 * Paints a row of bars, each a rounded rectangle with a vertical gradient from the opaque bar
 * colour to a faded one, and draws the labels in a strip along the bottom. Values are scaled so
 * that the largest reaches the height minus TOP_ROOM. set_values and set_bar_color only store
 * their arguments and request a repaint.
 */
#include "gui/views/analytics/pro_bar_chart.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "gui/kit/styles.h"

namespace kestrova {

namespace {

constexpr int BAR_COUNT = 7;
constexpr qreal GAP = 10;
constexpr qreal LABEL_STRIP = 15;
constexpr qreal TOP_ROOM = 20;
constexpr int FADED_ALPHA = 50;

}  // namespace

ProBarChart::ProBarChart(const std::optional<QString>& bar_color, QWidget* parent)
    : QWidget(parent),
      bar_color_(bar_color.value_or(COLORS["accent_cyan"])),
      values_(BAR_COUNT, 0.0) {
    setMinimumHeight(130);
}

void ProBarChart::set_values(QList<double> values, QStringList labels) {
    values_ = std::move(values);
    labels_ = std::move(labels);
    update();
}

void ProBarChart::set_bar_color(const QString& color) {
    bar_color_ = color;
    update();
}

void ProBarChart::paintEvent(QPaintEvent*) {
    // Returning on an empty list also keeps max_element below from dereferencing an end iterator.
    if (values_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal w = width();
    const qreal h = height();
    // The gaps around seven bars take eight gap widths, so seven bars fill the width.
    const qreal bar_width = (w - GAP * (BAR_COUNT + 1)) / BAR_COUNT;
    const double largest = *std::max_element(values_.cbegin(), values_.cend());
    // When no value is above zero the scale becomes 1, so nothing is divided by zero, and the bars
    // are skipped by the height test below.
    const double maximum = largest > 0 ? largest : 1.0;

    QColor top = palette_color(bar_color_);
    top.setAlpha(255);
    QColor bottom = top;
    bottom.setAlpha(FADED_ALPHA);
    QFont label_font(QStringLiteral("JetBrains Mono"), 7);
    const QColor label_color = palette_color(COLORS["text_secondary"]);

    for (qsizetype i = 0; i < values_.size(); ++i) {
        const qreal x = GAP + i * (bar_width + GAP);
        // At a height of 130, values 30 and 60 give bars of 55 and 110 pixels, the largest leaving
        // 20 pixels above it.
        const qreal bar_height = values_[i] / maximum * (h - TOP_ROOM);
        if (bar_height > 0) {
            const QRectF bar(x, h - bar_height, bar_width, bar_height);
            QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
            fill.setColorAt(0, top);
            fill.setColorAt(1, bottom);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(bar, 2, 2);
        }
        // Each label is drawn after its bar, so it sits over the bar's bottom.
        if (i < labels_.size()) {
            painter.setFont(label_font);
            painter.setPen(label_color);
            painter.drawText(QRectF(x, h - LABEL_STRIP, bar_width, LABEL_STRIP), Qt::AlignCenter,
                             labels_[i]);
        }
    }
}

}  // namespace kestrova
