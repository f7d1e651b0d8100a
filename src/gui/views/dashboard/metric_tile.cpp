/*
 * Builds one dashboard tile, a caption above a value and its unit, and restyles it from the
 * current theme. Hovering raises the tile through the depth mixin, and leaving lowers it again.
 * The unit's font size is derived from the theme's stat value size, so the two scale together.
 */
#include "gui/views/dashboard/metric_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// update_theme compares the theme's header_title_2 entry with this text to decide whether the
// value glows.
const QString RED_CYBERPUNK_MARK = QStringLiteral("RED_CYBERPUNK");

}  // namespace

// Trims the text, strips "px", scales by 0.7 and truncates: " 36px " gives 25.2 and then 25, and
// text that does not parse as a number gives 0.
int metric_unit_pixel_size(const QString& value_size) {
    QString number = value_size.trimmed();
    number.remove(QStringLiteral("px"));
    return static_cast<int>(number.toDouble() * 0.7);
}

MetricTile::MetricTile(const QString& caption, const QString& value, const QString& unit,
                       QWidget* parent)
    : QFrame(parent), DepthWidgetMixin(this) {
    setObjectName(QStringLiteral("metricTile"));
    setMinimumHeight(100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(0);

    caption_label_ = new QLabel(caption.toUpper(), this);
    caption_label_->setObjectName(QStringLiteral("metricLabel"));
    layout->addWidget(caption_label_);

    auto* value_row = new QHBoxLayout();
    value_row->setSpacing(10);
    value_row->setAlignment(Qt::AlignBottom);
    val_ = new QLabel(value, this);
    val_->setObjectName(QStringLiteral("metricValue"));
    // The value label carries the caption as its accessible name, because its own text is only a
    // figure.
    val_->setAccessibleName(caption);
    unit_lbl_ = new QLabel(unit, this);
    unit_lbl_->setObjectName(QStringLiteral("unit_lbl"));
    value_row->addWidget(val_, 0, Qt::AlignBottom);
    value_row->addWidget(unit_lbl_, 0, Qt::AlignBottom);
    value_row->addStretch();
    layout->addLayout(value_row);
    layout->addStretch();

    // Depth is applied with the surface level before the first theming.
    apply_depth(QStringLiteral("surface"));
    update_theme();
}

void MetricTile::update_theme() {
    setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#metricTile { background-color: @glass_tile;"
                       " border-radius: @radius_lg; border: 1px solid @glass_border; }")));
    val_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @value_color; font-size: @size_stat_value; font-weight: 800;"
                       " background: transparent; border: none;"),
        {{QStringLiteral("value_color"), COLORS.value("metric_primary", COLORS["text_main"])}}));
    unit_lbl_->setStyleSheet(themed_sheet(
        QStringLiteral("font-family: @font_family_mono; font-weight: 300; color: @text_dim;"
                       " font-size: @unit_size; background: transparent; border: none;"),
        {{QStringLiteral("unit_size"),
          QStringLiteral("%1px").arg(metric_unit_pixel_size(COLORS["size_stat_value"]))}}));
    caption_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_stat_label; letter-spacing: 2px;"
                       " background: transparent; border: none;")));
    // When a later theme lacks the mark, the else branch sets a null effect, so a glow from the
    // earlier theme does not remain.
    if (COLORS["header_title_2"] == RED_CYBERPUNK_MARK) {
        apply_glow(val_, COLORS["glow_primary"], 15);
    } else {
        val_->setGraphicsEffect(nullptr);
    }
}

void MetricTile::enterEvent(QEnterEvent* event) {
    // lift on entry pairs with land on leave, and both handlers then pass the event on to QFrame.
    lift();
    QFrame::enterEvent(event);
}

void MetricTile::leaveEvent(QEvent* event) {
    land();
    QFrame::leaveEvent(event);
}

}  // namespace kestrova
