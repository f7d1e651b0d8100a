/*
 * Builds an analysis section as a vertical frame: a header row with the upper-cased title and the
 * status word, a one-pixel divider, then a word-wrapped rich-text content label. All colours come
 * from update_theme, which the constructor calls last, after every child exists, and which can run
 * again on a theme switch. set_text fills the content label and swaps empty input for a
 * placeholder.
 */
#include "gui/views/study/chiseled_module.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

ChiseledModule::ChiseledModule(const QString& title, const QString& color_key,
                               const QString& status, QWidget* parent)
    : QFrame(parent), color_key_(color_key) {
    // The frame's style sheet is keyed to this object name, so its background and border stay on
    // the frame and do not spread to the labels, which are QFrames too.
    setObjectName(QStringLiteral("chiseledModule"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout();
    title_label_ = new QLabel(title.toUpper(), this);
    status_label_ = new QLabel(status, this);
    header->addWidget(title_label_);
    header->addStretch();
    header->addWidget(status_label_);
    layout->addLayout(header);

    divider_ = new QFrame(this);
    divider_->setObjectName(QStringLiteral("chiseledDivider"));
    divider_->setFixedHeight(1);
    layout->addWidget(divider_);

    // This placeholder is shown until the first set_text call replaces it.
    content_label_ = new QLabel(QStringLiteral("NOMINAL_STATE"), this);
    content_label_->setWordWrap(true);
    // The coordinator joins list items with <br>.
    content_label_->setTextFormat(Qt::RichText);
    layout->addWidget(content_label_);
    update_theme();
}

void ChiseledModule::set_text(const QString& text) {
    // An empty section reads "NO_DATA_DETECTED" rather than going blank.
    content_label_->setText(text.isEmpty() ? QStringLiteral("NO_DATA_DETECTED") : text);
}

QString ChiseledModule::text() const { return content_label_->text(); }

void ChiseledModule::update_theme() {
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#chiseledModule { background-color: @surface_1; border: 1px solid @glass_border;"
        " border-radius: @radius_lg; }")));
    // The title colour is looked up from COLORS by the stored key on each call, so a theme switch
    // recolours the title as well as the frame.
    title_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @title_color; font-family: @font_family_mono;"
                       " font-size: @size_small; font-weight: bold; letter-spacing: 2px;"
                       " background: transparent; border: none;"),
        {{QStringLiteral("title_color"), COLORS[color_key_]}}));
    status_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @silver; font-family: @font_family_mono; font-size: @size_small;"
                       " background: transparent; border: none;")));
    divider_->setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#chiseledDivider { background-color: @divider; border: none; }")));
    content_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_secondary; font-size: @size_body; font-weight: 300;"
                       " background: transparent; border: none;")));
}

}  // namespace kestrova
