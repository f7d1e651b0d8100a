/*
 * Builds a card with an upper-cased title above a value label. The value colour is the
 * constructor's colour, or text_main when that is empty. set_color restyles only the value label
 * and leaves custom_color_ unchanged, so the next update_theme puts back the constructor's colour.
 */
#include "gui/kit/widgets/stat_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

StatCard::StatCard(const QString& title, const QString& value, const QString& color,
                   QWidget* parent)
    : QFrame(parent), custom_color_(color) {
    setObjectName(QStringLiteral("card"));
    auto* layout = new QVBoxLayout(this);
    title_label_ = new QLabel(title.toUpper(), this);
    title_label_->setObjectName(QStringLiteral("sectionHeader"));
    value_label_ = new QLabel(value, this);
    value_label_->setObjectName(QStringLiteral("statValue"));
    layout->addWidget(title_label_);
    layout->addWidget(value_label_);
    // Applies all three sheets at once, including the value colour.
    update_theme();
}

void StatCard::set_value(const QString& value) { value_label_->setText(value); }

void StatCard::set_color(const QString& color) { value_label_->setStyleSheet(value_sheet(color)); }

// The colour reaches the sheet as @value_color through the extra map; the font size and weight are
// the same for every colour.
QString StatCard::value_sheet(const QString& color) const {
    return themed_sheet(
        QStringLiteral("color: @value_color; font-size: @size_title;"
                       " font-weight: bold; background: transparent; border: none;"),
        {{QStringLiteral("value_color"), color}});
}

void StatCard::update_theme() {
    setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#card { background-color: @glass_tile; border-radius: @radius_lg;"
                       " border: 1px solid @glass_border; }")));
    title_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_small; letter-spacing: 2px;"
                       " background: transparent; border: none;")));
    // An empty custom colour means text_main, read at each theme update.
    value_label_->setStyleSheet(
        value_sheet(custom_color_.isEmpty() ? COLORS["text_main"] : custom_color_));
}

}  // namespace kestrova
