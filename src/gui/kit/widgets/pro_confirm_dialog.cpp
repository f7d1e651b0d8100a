/*
 * Builds a frameless dialog with a translucent background. Its visible panel is an inner rounded
 * frame holding a "?" badge, the upper-cased title, the word-wrapped message and CANCEL/CONFIRM
 * buttons wired to reject and accept. After layout, the height is fixed to what the panel needs at
 * 400 px wide, with 220 px as the floor. exec() first checks a handler held in a function-local
 * static that all dialogs share. When it is set, the dialog is settled without being shown;
 * otherwise the normal modal loop runs.
 */
#include "gui/kit/widgets/pro_confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// Created on first use and empty until set_answer_handler stores something; every dialog in the
// process reads the same one.
ProConfirmDialog::AnswerHandler& answer_handler() {
    static ProConfirmDialog::AnswerHandler handler;
    return handler;
}

constexpr int WIDTH = 400;
constexpr int MIN_HEIGHT = 220;

// Both buttons share the fixed 100 x 36 size and the pointing cursor; only their sheets differ.
QPushButton* make_button(const QString& text, const QString& sheet, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(100, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(themed_sheet(sheet));
    return button;
}

}  // namespace

ProConfirmDialog::ProConfirmDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent), DepthWidgetMixin(this), message_(message) {
    // Without a frame and with a translucent background, only the rounded container frame is
    // painted, not a square window behind it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(WIDTH);
    // The window title keeps the title exactly as given, and that is what exec() passes to the
    // handler. Only the label shows it upper-cased.
    setWindowTitle(title);
    apply_depth(QStringLiteral("floating"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* container = new QFrame(this);
    container->setObjectName(QStringLiteral("confirmContainer"));
    container->setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#confirmContainer { background-color: @panel_gray; border: 1px solid @glass_border;"
        " border-radius: @radius_lg; }")));
    outer->addWidget(container);

    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    auto* header = new QHBoxLayout();
    auto* mark = new QLabel(QStringLiteral("?"), container);
    mark->setFixedSize(40, 40);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(themed_sheet(QStringLiteral(
        "background-color: @accent_blue; color: @obsidian; border-radius: @radius_lg;"
        " font-size: @size_title; font-weight: bold; padding: 0px; border: none;")));
    auto* title_label = new QLabel(title.toUpper(), container);
    title_label->setStyleSheet(
        themed_sheet("color: @text_secondary; font-size: @size_stat_label; font-weight: bold;"
                     " letter-spacing: 1px;" +
                     LABEL_BASE));
    header->addWidget(mark);
    header->addWidget(title_label, 1);
    layout->addLayout(header);

    auto* message_label = new QLabel(message, container);
    message_label->setWordWrap(true);
    message_label->setStyleSheet(
        themed_sheet("color: @text_main; font-size: @size_body;" + LABEL_BASE));
    layout->addWidget(message_label);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch();
    cancel_btn_ = make_button(
        QStringLiteral("CANCEL"),
        QStringLiteral("QPushButton { background: transparent; border: 1px solid @glass_border;"
                       " color: @text_secondary; border-radius: @radius_md;"
                       " font-size: @size_stat_label; font-weight: bold; }"
                       "QPushButton:hover { background-color: @divider; color: @text_main; }"),
        container);
    confirm_btn_ = make_button(
        QStringLiteral("CONFIRM"),
        QStringLiteral("QPushButton, QPushButton:hover { background-color: @accent_blue;"
                       " border: none; color: white; border-radius: @radius_md;"
                       " font-size: @size_stat_label; font-weight: bold; }"),
        container);
    buttons->addWidget(cancel_btn_);
    buttons->addWidget(confirm_btn_);
    layout->addLayout(buttons);

    // A long warning (the library's subject erasure) would be cut off at the usual
    // height; the panel grows to show all of it.
    setFixedHeight(std::max(MIN_HEIGHT, outer->heightForWidth(WIDTH)));

    // Both buttons close through QDialog's own slots, so exec() returns Rejected or Accepted.
    connect(cancel_btn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_btn_, &QPushButton::clicked, this, &QDialog::accept);
}

int ProConfirmDialog::exec() {
    // An empty handler means no test is answering, so the dialog falls through to the real modal
    // loop.
    if (const AnswerHandler& handler = answer_handler()) {
        if (handler(windowTitle(), message_)) {
            // accept() and reject() set the result and emit the same signals a click would, even
            // though the dialog was never shown.
            accept();
        } else {
            reject();
        }
        // Returns QDialog::Accepted for true and QDialog::Rejected for false.
        return result();
    }
    return QDialog::exec();
}

// Passing nullptr empties the shared handler, so later dialogs are shown again.
void ProConfirmDialog::set_answer_handler(AnswerHandler handler) {
    answer_handler() = std::move(handler);
}

}  // namespace kestrova
