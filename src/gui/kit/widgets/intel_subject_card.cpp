/*
 * Builds a fixed-size subject card with a colour stripe, the name, the text and question counts, a
 * "MODIFIED" note and an upload button, plus a ⋮ button that pops up an Edit/Delete menu. The card
 * only turns user actions into signals that carry the stored subject id and name; Edit also
 * carries the colour. The lambdas capture this and read members at emit time, so they always send
 * the card's current id, name and colour. Hovering lifts the card through the depth mixin and
 * leaving lands it again.
 */
#include "gui/kit/widgets/intel_subject_card.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// Appends LABEL_BASE to every label sheet before theming; the optional extra map defines @ names
// that only this one label uses.
QLabel* make_label(const QString& text, const QString& sheet, QWidget* parent,
                   const QHash<QString, QString>& extra = {}) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(themed_sheet(sheet + LABEL_BASE, extra));
    return label;
}

}  // namespace

IntelSubjectCard::IntelSubjectCard(qint64 subject_id, const QString& name, int text_count,
                                   int query_count, const QString& color, QWidget* parent)
    : QFrame(parent),
      DepthWidgetMixin(this),
      subject_id_(subject_id),
      name_(name),
      color_(color.isEmpty() ? COLORS["accent_blue"] : color) {
    setObjectName(QStringLiteral("intelCard"));
    setCursor(Qt::PointingHandCursor);
    // At 200 x 180 the layout below can never resize the card, whatever the length of the name or
    // counts.
    setFixedSize(WIDTH, HEIGHT);
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#intelCard { background-color: @struct_gray; border-radius: @radius_lg;"
        " border: none; }")));
    apply_depth(QStringLiteral("surface"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    auto* top_row = new QHBoxLayout();
    auto* indicator = new QFrame(this);
    indicator->setFixedSize(30, 3);
    // The stored colour goes into a style sheet only when it is a colour: any other
    // text could break or rewrite the sheet.
    const QString stripe = QColor::isValidColor(color_) ? color_ : COLORS["accent_blue"];
    indicator->setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: 1px; border: none;").arg(stripe));
    top_row->addWidget(indicator);
    top_row->addStretch();
    menu_btn_ = new QPushButton(QStringLiteral("⋮"), this);
    menu_btn_->setFixedSize(20, 20);
    menu_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { color: @text_secondary; font-size: @size_nav; background: transparent;"
        " border: none; }"
        "QPushButton:hover { color: @text_main; background-color: @surface_hover;"
        " border-radius: @radius_sm; }")));
    top_row->addWidget(menu_btn_);
    layout->addLayout(top_row);

    auto* name_label = make_label(
        name, QStringLiteral("font-size: @size_header; font-weight: 600; color: @text_main;"),
        this);
    name_label->setWordWrap(true);
    layout->addWidget(name_label);

    // Both counts go into one two-line label. With 12 texts and 3 questions it reads "TEXTS_FOUND:
    // 12" over "QUESTIONS: 3".
    layout->addWidget(make_label(
        QStringLiteral("TEXTS_FOUND: %1\nQUESTIONS: %2").arg(text_count).arg(query_count),
        QStringLiteral("font-size: @size_small; color: @accent_green; letter-spacing: 1px;"),
        this));
    layout->addStretch();

    auto* bottom_row = new QHBoxLayout();
    bottom_row->setSpacing(8);
    // The extra entry defines @modified_text as translucent(text_main, 0.75) for this label alone.
    bottom_row->addWidget(make_label(
        QStringLiteral("MODIFIED:\nRECENT"),
        QStringLiteral("font-size: @size_tiny; color: @modified_text;"), this,
        {{QStringLiteral("modified_text"), translucent(QStringLiteral("text_main"), 0.75)}}));
    bottom_row->addStretch();
    upload_btn_ = new QPushButton(QStringLiteral("+ UPLOAD"), this);
    upload_btn_->setFixedHeight(28);
    upload_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @surface_3; color: @text_main; font-size: @size_small;"
        " font-weight: 600; border-radius: @radius_md; padding: @spacing_xs @spacing_md;"
        " border: none; }"
        "QPushButton:hover { background-color: @surface_hover; }")));
    bottom_row->addWidget(upload_btn_);
    layout->addLayout(bottom_row);

    // The menu is built once and reused for every press. Its parent is the card, so Qt deletes it
    // along with the card.
    menu_ = build_menu();
    // Opens the menu at the button's bottom-left corner in screen coordinates. With the 20 px
    // button, that is 20 px below the button's top.
    connect(menu_btn_, &QPushButton::clicked, this,
            [this] { menu_->popup(menu_btn_->mapToGlobal(QPoint(0, menu_btn_->height()))); });
    connect(upload_btn_, &QPushButton::clicked, this,
            [this] { Q_EMIT upload_clicked(subject_id_, name_); });
}

// Edit and Delete both send the id and name; only Edit adds the stored colour.
QMenu* IntelSubjectCard::build_menu() {
    auto* menu = new QMenu(this);
    menu->setStyleSheet(themed_sheet(QStringLiteral(
        "QMenu { background-color: @surface_2; color: @text_main; border: 1px solid @glass_border;"
        " border-radius: @radius_md; padding: @spacing_xs; }"
        "QMenu::item { padding: @spacing_sm @spacing_xl; border-radius: @radius_sm; }"
        "QMenu::item:selected { background-color: @surface_hover; }")));
    connect(menu->addAction(QStringLiteral("Edit")), &QAction::triggered, this,
            [this] { Q_EMIT edit_clicked(subject_id_, name_, color_); });
    connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
            [this] { Q_EMIT delete_clicked(subject_id_, name_); });
    return menu;
}

// Only left presses on the card itself select the subject. The two buttons take their own presses,
// so those never reach this handler. The base handler still runs afterwards.
void IntelSubjectCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT clicked(subject_id_, name_);
    QFrame::mousePressEvent(event);
}

// Pairs with leaveEvent: every hover lifts the card and every exit lands it.
void IntelSubjectCard::enterEvent(QEnterEvent* event) {
    lift();
    QFrame::enterEvent(event);
}

void IntelSubjectCard::leaveEvent(QEvent* event) {
    land();
    QFrame::leaveEvent(event);
}

}  // namespace kestrova
