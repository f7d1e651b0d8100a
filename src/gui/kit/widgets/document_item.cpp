#include "gui/kit/widgets/document_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

const QString ITEM_NAME = QStringLiteral("documentItem");

// The study and generate buttons light up under the pointer. The delete glyph reads
// in the text colour on every theme's button fill and shows its danger under the
// pointer as a danger-red fill (the red glyph on that fill is too faint to read in
// most themes), the glyph in white or black, whichever reads on that red.
const QString ICON_BUTTON = QStringLiteral(
    "QPushButton { font-family: @font_family_icons; font-size: @size_nav; color: @color;"
    " background-color: @divider; border-radius: @radius_sm; border: none; }"
    "QPushButton:hover { background-color: @glass_border; color: @text_main; }");
const QString DELETE_BUTTON = QStringLiteral(
    "QPushButton { font-size: @size_body; color: @text_main;"
    " background-color: @divider; border-radius: @radius_sm; border: none; }"
    "QPushButton:hover { color: @on_danger; background-color: @danger; }");

}  // namespace

DocumentItem::DocumentItem(qint64 card_id, const QString& title, const QString& doc_type,
                           int word_count, int page_count, int study_count, QWidget* parent)
    : QFrame(parent), card_id_(card_id), doc_type_(doc_type) {
    setObjectName(ITEM_NAME);
    setMinimumHeight(40);
    // At least as high as its wrapped lines need, so a wrapped title or meta line
    // makes the row taller instead of being cut.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);

    const QString glyph = ICONS.contains(QStringLiteral("file"))
                              ? get_icon_char(QStringLiteral("file"))
                              : QStringLiteral("📄");
    auto* icon = new QLabel(glyph, this);
    icon->setFont(get_icon_font(18));
    icon->setStyleSheet(
        themed_sheet("color: @text_secondary; font-size: @size_title;" + LABEL_BASE));
    layout->addWidget(icon);

    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* title_label = new QLabel(title, this);
    title_label->setWordWrap(true);
    title_label->setStyleSheet(
        themed_sheet("font-weight: 600; color: @text_main; font-size: @size_header;" + LABEL_BASE));
    column->addWidget(title_label);
    meta_label_ = new QLabel(meta_text(doc_type, word_count, page_count, study_count), this);
    meta_label_->setStyleSheet(themed_sheet(
        "font-family: @font_family_mono; color: @text_secondary; font-size: @size_small;" +
        LABEL_BASE));
    // In the library's narrow side panel the meta line goes on two lines rather than
    // pushing the row's buttons out of the panel.
    meta_label_->setWordWrap(true);
    column->addWidget(meta_label_);
    layout->addLayout(column, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    study_btn_ = make_button(QStringLiteral("menu_book"),
                             themed_sheet(ICON_BUTTON, {{"color", COLORS["text_secondary"]}}),
                             &DocumentItem::study_clicked);
    gen_btn_ = make_button(QStringLiteral("psychology"),
                           themed_sheet(ICON_BUTTON, {{"color", COLORS["text_secondary"]}}),
                           &DocumentItem::generate_clicked);
    gen_btn_->setToolTip(QStringLiteral("Generate Questions"));
    delete_btn_ =
        make_button(QStringLiteral("✕"),
                    themed_sheet(DELETE_BUTTON, {{"on_danger", text_colour_on(COLORS["danger"])}}),
                    &DocumentItem::delete_clicked);
    buttons->addWidget(study_btn_);
    buttons->addWidget(gen_btn_);
    buttons->addWidget(delete_btn_);
    layout->addLayout(buttons);

    set_selected(false);
}

QString DocumentItem::meta_text(const QString& doc_type, int word_count, int page_count,
                                int study_count) {
    QString meta = doc_type.toUpper();
    if (doc_type == QLatin1String("study_text")) {
        meta += QStringLiteral(" [%1 WORDS]").arg(word_count);
    } else if (doc_type == QLatin1String("pdf")) {
        meta += QStringLiteral(" [%1 PAGES]").arg(page_count);
    }
    if (study_count > 0) meta += QStringLiteral(" • STUDIED %1x").arg(study_count);
    return meta;
}

QPushButton* DocumentItem::make_button(const QString& text, const QString& sheet,
                                       void (DocumentItem::*signal)(qint64, const QString&)) {
    auto* button = new QPushButton(text, this);
    button->setFixedSize(26, 26);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(sheet);
    connect(button, &QPushButton::clicked, this, [this, signal] {
        Q_EMIT(this->*signal)(card_id_, doc_type_);
    });
    return button;
}

void DocumentItem::set_selected(bool selected) {
    selected_ = selected;
    const QString sheet =
        selected ? QStringLiteral(
                       "QFrame#documentItem { background-color: @struct_gray;"
                       " border-radius: @radius_md; border: 1px solid @text_main; }")
                 : QStringLiteral(
                       "QFrame#documentItem { background-color: @struct_gray;"
                       " border-radius: @radius_md; border: 1px solid @divider; }"
                       "QFrame#documentItem:hover { border: 1px solid @glass_border; }");
    setStyleSheet(themed_sheet(sheet));
}

void DocumentItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT clicked(card_id_, doc_type_);
    QFrame::mousePressEvent(event);
}

}  // namespace kestrova
