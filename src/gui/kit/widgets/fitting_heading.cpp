#include "gui/kit/widgets/fitting_heading.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace kestrova {

FittingHeading::FittingHeading(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittingHeading::set_heading_style(const QString& sheet, int largest_px, int smallest_px) {
    sheet_ = sheet;
    largest_px_ = largest_px;
    smallest_px_ = std::min(smallest_px, largest_px);
    current_px_ = 0;
    fit();
}

QSize FittingHeading::minimumSizeHint() const {
    // The layout may give the heading less than its full text needs; it then shrinks.
    QFont smallest = font();
    smallest.setPixelSize(smallest_px_);
    const QFontMetrics metrics(smallest);
    const QMargins margins = contentsMargins();
    // As tall as the text at its present size, so the row never cuts it.
    return {metrics.horizontalAdvance(text()) + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

void FittingHeading::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void FittingHeading::fit() {
    QFont largest = font();
    largest.setPixelSize(largest_px_);
    const int needed = QFontMetrics(largest).horizontalAdvance(text());
    const int available = contentsRect().width();
    int px = largest_px_;
    if (needed > available && needed > 0) {
        // Text width grows with the font size; one step down below the estimate
        // absorbs rounding of the glyph advances.
        px = std::clamp(largest_px_ * available / needed - 1, smallest_px_, largest_px_);
    }
    if (px == current_px_) return;
    current_px_ = px;
    setStyleSheet(sheet_ + QStringLiteral(" font-size: %1px;").arg(px));
    updateGeometry();
}

}  // namespace kestrova
