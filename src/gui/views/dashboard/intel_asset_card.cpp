/*
 * Shows one subject as a clickable card with an icon, the subject's name, its topic and card
 * counts, and an arrow, and reports a left click as clicked with the subject's id and name. The
 * constructor stores the id and name it is given and styles the labels once through update_theme,
 * which can be called again when the theme changes.
 */
#include "gui/views/dashboard/intel_asset_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {}  // namespace

IntelAssetCard::IntelAssetCard(qint64 subject_id, const QString& name, qint64 topic_count,
                               qint64 card_count, QWidget* parent)
    : QFrame(parent), subject_id_(subject_id), name_(name) {
    // The style sheet's selectors match this object name, so the two must change together.
    setObjectName(QStringLiteral("chiseled_card"));
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the card take keyboard focus, which the :focus rule in update_theme
    // highlights.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);

    icon_label_ = new QLabel(get_icon_char(QStringLiteral("asset")), this);
    icon_label_->setFont(get_icon_font(24));
    layout->addWidget(icon_label_);

    auto* info = new QVBoxLayout();
    name_label_ = new QLabel(name, this);
    // The card count is shown under the word NODES.
    meta_label_ =
        new QLabel(QStringLiteral("%1 TOPICS | %2 NODES").arg(topic_count).arg(card_count), this);
    info->addWidget(name_label_);
    info->addWidget(meta_label_);
    // Stretch 1 gives the text all the free width and pushes the arrow to the right edge.
    layout->addLayout(info, 1);

    arrow_label_ = new QLabel(QStringLiteral("→"), this);
    layout->addWidget(arrow_label_);

    update_theme();
}

void IntelAssetCard::update_theme() {
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#chiseled_card { background-color: @glass_tile; border: 1px solid @glass_border;"
        " border-radius: @radius_lg; }"
        "QFrame#chiseled_card:hover { border: 1px solid @text_secondary; }"
        "QFrame#chiseled_card:focus { border: 1px solid @accent_cyan;"
        " background-color: @divider; }")));
    icon_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @metallic; background-color: @divider; padding: @spacing_md;"
                       " border-radius: @radius_md; border: none;")));
    name_label_->setStyleSheet(
        themed_sheet(QStringLiteral("font-size: @size_nav; color: @text_main; font-weight: 300;"
                                    " letter-spacing: 1px;") +
                     LABEL_BASE));
    meta_label_->setStyleSheet(
        themed_sheet(QStringLiteral("font-family: @font_family_mono; font-size: @size_small;"
                                    " color: @text_secondary;") +
                     LABEL_BASE));
    arrow_label_->setStyleSheet(
        themed_sheet(QStringLiteral("color: @text_secondary;") + LABEL_BASE));
}

void IntelAssetCard::mousePressEvent(QMouseEvent* event) {
    // Only the left button emits, and it sends the stored name rather than the label's text; every
    // press is still passed on to QFrame.
    if (event->button() == Qt::LeftButton) Q_EMIT clicked(subject_id_, name_);
    QFrame::mousePressEvent(event);
}

}  // namespace kestrova
