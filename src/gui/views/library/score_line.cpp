/*
 * Paints a list of recall scores as a polyline in a widget of fixed height. set_scores stores the
 * vector and asks for a repaint. Each paint draws a dashed pass-mark guide, then the line, then a
 * dot on the last score. Colours are looked up while painting, so update_theme only needs to
 * repaint.
 */
#include "gui/views/library/score_line.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "gui/kit/styles.h"

namespace kestrova {

namespace {

constexpr int LINE_HEIGHT = 44;
// Margin on every side, larger than the 3.5-pixel dot's radius, so a dot at 0 % or 100 % is not
// cut off by the widget's edge.
constexpr qreal LINE_INSET = 4.0;

}  // namespace

ScoreLine::ScoreLine(QWidget* parent) : QWidget(parent) {
    setFixedHeight(LINE_HEIGHT);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ScoreLine::set_scores(std::vector<double> scores) {
    scores_ = std::move(scores);
    update();
}

void ScoreLine::update_theme() { update(); }

void ScoreLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(LINE_INSET, LINE_INSET, -LINE_INSET, -LINE_INSET);

    // The pass mark of a reading (70 %, the lowest score that keeps the schedule going).
    QPen guide(palette_color(COLORS.value(QStringLiteral("divider"), QStringLiteral("#333333"))));
    guide.setStyle(Qt::DashLine);
    painter.setPen(guide);
    const qreal pass_y = area.bottom() - area.height() * 0.7;
    painter.drawLine(QPointF(area.left(), pass_y), QPointF(area.right(), pass_y));
    if (scores_.empty()) return;

    const auto point = [&](std::size_t i) {
        // A NaN or infinite score is drawn at 0, and the rest are clamped, so a score of 130 sits
        // on the top edge.
        const double value = std::isfinite(scores_[i]) ? std::clamp(scores_[i], 0.0, 100.0) : 0.0;
        // Points are spread evenly by index, not by date. With four scores, x falls at 0, 1/3, 2/3
        // and the full width. A single score sits at the centre, which also avoids dividing by
        // zero.
        const qreal x = scores_.size() == 1
                            ? area.center().x()
                            : area.left() + area.width() * static_cast<qreal>(i) /
                                                static_cast<qreal>(scores_.size() - 1);
        return QPointF(x, area.bottom() - area.height() * value / 100.0);
    };
    const QColor accent =
        palette_color(COLORS.value(QStringLiteral("accent_cyan"), QStringLiteral("#00E5FF")));
    QPainterPath line(point(0));
    for (std::size_t i = 1; i < scores_.size(); ++i) line.lineTo(point(i));
    painter.setPen(QPen(accent, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    // The latest reading stands out as a dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(point(scores_.size() - 1), 3.5, 3.5);
}

}  // namespace kestrova
