/*
 * Builds the card from two labels stacked in a vertical layout, a caption over a value, and
 * restyles both whenever the theme changes through update_theme.
 */
#include "gui/views/analytics/analytics_metric_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

AnalyticsMetricCard::AnalyticsMetricCard(const QString& caption, const QString& value,
                                         QWidget* parent)
    : GlassCard(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(4);
    lbl_ = new QLabel(caption, this);
    lbl_->setObjectName(QStringLiteral("metricLabel"));
    val_ = new QLabel(value, this);
    val_->setObjectName(QStringLiteral("metricValue"));
    // The value label takes the caption as its accessible name, so a screen reader says which
    // figure it is.
    val_->setAccessibleName(caption);
    layout->addWidget(lbl_);
    layout->addWidget(val_);
    // Styles are applied once both labels exist, since update_theme dereferences them.
    AnalyticsMetricCard::update_theme();
}

void AnalyticsMetricCard::set_value(const QString& value) { val_->setText(value); }

void AnalyticsMetricCard::update_theme() {
    GlassCard::update_theme();
    lbl_->setStyleSheet(themed_sheet(QStringLiteral(
        "background: transparent; border: none; color: @text_secondary;"
        " font-size: @size_stat_label; text-transform: uppercase; letter-spacing: 1px;")));
    val_->setStyleSheet(
        themed_sheet(QStringLiteral("background: transparent; border: none; color: @metric;"
                                    " font-size: @size_title; font-weight: bold;"),
                     {{QStringLiteral("metric"),
                       COLORS.value(QStringLiteral("metric_primary"), COLORS["text_main"])}}));
}

}  // namespace kestrova
