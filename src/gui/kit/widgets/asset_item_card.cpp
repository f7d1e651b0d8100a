/*
 * Builds one document card in a row. The row holds a 48-pixel icon chosen by the file kind, then a
 * column with the wrapping title and a row of upper-cased meta and status texts, then a generate
 * button whose click is re-emitted as generate_clicked, and finally a marker. All of the card's
 * look comes from update_theme, which the constructor calls once and which rebuilds every child's
 * sheet from the current theme, so a theme change needs only another call of it.
 */
#include "gui/kit/widgets/asset_item_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/kit/icons.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

AssetItemCard::AssetItemCard(const QString& title, const QString& left_meta,
                             const QString& right_meta, const QString& status, bool is_pdf,
                             QWidget* parent)
    : GlassCard(parent) {
    // 72 is the 48-pixel icon plus the 12-pixel top and bottom margins; a wrapped title can make
    // the card taller.
    setMinimumHeight(72);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 16, 12);
    layout->setSpacing(14);

    icon_box_ =
        new QLabel(get_icon_char(is_pdf ? QStringLiteral("file") : QStringLiteral("edit")), this);
    icon_box_->setFixedSize(48, 48);
    icon_box_->setAlignment(Qt::AlignCenter);
    icon_box_->setFont(get_icon_font(24));
    layout->addWidget(icon_box_);

    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    title_label_ = new QLabel(title, this);
    title_label_->setObjectName(QStringLiteral("t_lbl"));
    title_label_->setWordWrap(true);
    column->addWidget(title_label_);
    auto* meta_row = new QHBoxLayout();
    meta_row->setSpacing(8);
    left_meta_label_ = new QLabel(left_meta.toUpper(), this);
    right_meta_label_ = new QLabel(right_meta.toUpper(), this);
    status_label_ = new QLabel(status.toUpper(), this);
    meta_row->addWidget(left_meta_label_);
    meta_row->addWidget(right_meta_label_);
    meta_row->addWidget(status_label_);
    meta_row->addStretch();
    column->addLayout(meta_row);
    // Stretch factor 1 gives the text column all spare width, so the button and marker keep their
    // fixed sizes at the right.
    layout->addLayout(column, 1);

    gen_btn_ = new QPushButton(QStringLiteral("psychology"), this);
    gen_btn_->setFont(get_icon_font(20));
    gen_btn_->setFixedSize(36, 36);
    gen_btn_->setCursor(Qt::PointingHandCursor);
    gen_btn_->setToolTip(QStringLiteral("Generate Questions with AI"));
    connect(gen_btn_, &QPushButton::clicked, this, &AssetItemCard::generate_clicked);
    layout->addWidget(gen_btn_);

    marker_ = new QLabel(QStringLiteral("○"), this);
    layout->addWidget(marker_, 0, Qt::AlignVCenter);

    AssetItemCard::update_theme();
}

void AssetItemCard::update_theme() {
    // Appended to each label's sheet so the labels draw no fill or border of their own over the
    // card's tile.
    const QString label_base = QStringLiteral("background: transparent; border: none;");
    // The selector names only the card frame, so these rules do not cascade into the labels, which
    // each get their own sheet below.
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#glassCard { background-color: @glass_tile; border-radius: @radius_md;"
        " border: 1px solid @glass_border; }")));
    title_label_->setStyleSheet(
        themed_sheet("color: @text_main; font-size: @size_body; font-weight: 500; " + label_base));
    icon_box_->setStyleSheet(themed_sheet(
        QStringLiteral("background-color: @divider; border-radius: @radius_md; color: @text_main;"
                       " border: 1px solid @glass_border;")));
    // Built once and shared by both meta labels; the status label differs only in its accent
    // colour.
    const QString meta = themed_sheet(
        "font-family: @font_family_mono; font-size: @size_small; color: @text_secondary; " +
        label_base);
    left_meta_label_->setStyleSheet(meta);
    right_meta_label_->setStyleSheet(meta);
    status_label_->setStyleSheet(themed_sheet(
        "font-family: @font_family_mono; font-size: @size_small; color: @accent_cyan; " +
        label_base));
    gen_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @divider; border-radius: @radius_md; color: @text_main;"
        " border: 1px solid @glass_border; }"
        "QPushButton:hover { background-color: @accent_cyan; color: black; }")));
    marker_->setStyleSheet(themed_sheet("color: @text_dim; font-size: @size_body; " + label_base));
}

}  // namespace kestrova
