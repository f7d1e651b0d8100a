/*
 * Builds a metric tile: a caption, upper-cased once at construction, over a value label in a
 * vertical frame. update_theme styles both labels and the frame, and the constructor calls it
 * last. set_value swaps only the text, so a new value keeps the colour already set.
 */
#include "gui/views/study/modular_tile.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

ModularTile::ModularTile(const QString& caption, const QString& value, const QString& color_key,
                         QWidget* parent)
    : QFrame(parent), color_key_(color_key) {
    // The frame's sheet selects this object name, so the border and background apply to the tile
    // alone and not to its labels.
    setObjectName(QStringLiteral("modularTile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    caption_label_ = new QLabel(caption.toUpper(), this);
    value_label_ = new QLabel(value, this);
    layout->addWidget(caption_label_);
    layout->addWidget(value_label_);
    update_theme();
}

void ModularTile::set_value(const QString& value) { value_label_->setText(value); }

QString ModularTile::value() const { return value_label_->text(); }

void ModularTile::update_theme() {
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#modularTile { background-color: @surface_2; border: 1px solid @graphite;"
        " border-radius: @radius_lg; }")));
    caption_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @silver; font-family: @font_family_mono; font-size: @size_small;"
                       " letter-spacing: 2px; background: transparent; border: none;")));
    // The value colour is looked up from COLORS by the stored key on each theme update.
    value_label_->setStyleSheet(
        themed_sheet(QStringLiteral("color: @value_color; font-family: @font_family_mono;"
                                    " font-size: @size_stat_value; font-weight: bold;"
                                    " background: transparent; border: none;"),
                     {{QStringLiteral("value_color"), COLORS[color_key_]}}));
}

}  // namespace kestrova
