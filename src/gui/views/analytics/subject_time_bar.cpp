/*
 * Paints the segments left to right as rectangles with a thin black outline, each as wide as its
 * percentage of the widget's width.
 */
#include "gui/views/analytics/subject_time_bar.h"

#include <QPainter>

#include "gui/kit/styles.h"

namespace kestrova {

SubjectTimeBar::SubjectTimeBar(QWidget* parent) : QWidget(parent) { setFixedHeight(12); }

void SubjectTimeBar::set_data(std::vector<SubjectSegment> segments) {
    segments_ = std::move(segments);
    update();
}

void SubjectTimeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    qreal x = 0;
    for (const SubjectSegment& segment : segments_) {
        // Percentages are not normalised: the bar is filled exactly only when they sum to 100.
        const qreal segment_width = segment.percentage / 100.0 * width();
        painter.setBrush(palette_color(segment.color));
        painter.drawRect(QRectF(x, 0, segment_width, height()));
        x += segment_width;
    }
}

}  // namespace kestrova
