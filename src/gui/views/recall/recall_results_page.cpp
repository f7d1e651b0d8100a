/*
 * Shows the end of a run as three StatCards (reviewed, correct, accuracy) with two buttons, both
 * of which emit finished. show_counts sets the card values, then recolours the accuracy card from
 * the key chosen by recall_accuracy_color_key. That key is stored in accuracy_color_key_, so
 * update_theme can redraw the same colour from a new palette. The stored key starts as
 * "state_danger", which matches the opening "0%".
 */
#include "gui/views/recall/recall_results_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/stat_card.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/recall/recall_texts.h"

namespace kestrova {

// Stretches above and below keep the title, cards and buttons centred vertically.
RecallResultsPage::RecallResultsPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addStretch();

    title_ = new QLabel(QStringLiteral("Practice Complete!"), this);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);

    auto* cards = new QHBoxLayout();
    cards->setSpacing(20);
    reviewed_card_ =
        new StatCard(QStringLiteral("Reviewed"), QStringLiteral("0"), COLORS["accent_blue"], this);
    correct_card_ =
        new StatCard(QStringLiteral("Correct"), QStringLiteral("0"), COLORS["state_success"], this);
    // At this point accuracy_color_key_ still holds its initial "state_danger", which is the key
    // recall_accuracy_color_key gives for 0.
    accuracy_card_ = new StatCard(QStringLiteral("Accuracy"), QStringLiteral("0%"),
                                  COLORS[accuracy_color_key_], this);
    cards->addWidget(reviewed_card_);
    cards->addWidget(correct_card_);
    cards->addWidget(accuracy_card_);
    layout->addLayout(cards);

    auto* buttons = new QHBoxLayout();
    again_btn_ = new QPushButton(QStringLiteral("Practice Again"), this);
    done_btn_ = new QPushButton(QStringLiteral("Done"), this);
    for (QPushButton* button : {again_btn_, done_btn_}) {
        button->setMinimumHeight(50);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
        // Both buttons emit the same signal, so listeners cannot tell which one was pressed.
        connect(button, &QPushButton::clicked, this, &RecallResultsPage::finished);
    }
    layout->addLayout(buttons);
    layout->addStretch();
}

// For example, 7 reviewed and 5 correct give 500 / 7 = 71 with integer division, shown as "71%".
// That is at least 60, so the card turns to "state_warning".
void RecallResultsPage::show_counts(std::int64_t reviewed, std::int64_t correct) {
    reviewed_card_->set_value(QString::number(reviewed));
    correct_card_->set_value(QString::number(correct));
    const int accuracy = recall_accuracy(correct, reviewed);
    accuracy_card_->set_value(QStringLiteral("%1%").arg(accuracy));
    // Stored so that a later update_theme keeps this colour instead of the default.
    accuracy_color_key_ = recall_accuracy_color_key(accuracy);
    accuracy_card_->set_color(COLORS[accuracy_color_key_]);
}

void RecallResultsPage::update_theme() {
    title_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @state_success; font-size: @size_header; font-weight: bold;"
                       " background: transparent;")));
    // The cards were made with the colours of the palette active then: give them
    // the current palette's.
    const std::pair<StatCard*, QString> cards[] = {{reviewed_card_, QStringLiteral("accent_blue")},
                                                   {correct_card_, QStringLiteral("state_success")},
                                                   {accuracy_card_, accuracy_color_key_}};
    // Each card gets its colour again by key from the current COLORS, with the accuracy card using
    // the key from the last show_counts.
    for (const auto& [card, key] : cards) {
        card->update_theme();
        card->set_color(COLORS[key]);
    }
    const QString button_sheet = themed_sheet(QStringLiteral(
        "QPushButton { background-color: @primary_button; color: @primary_button_text;"
        " border: none; border-radius: @radius_md; font-weight: bold; }"
        "QPushButton:hover { background-color: @primary_button_hover; }"));
    again_btn_->setStyleSheet(button_sheet);
    done_btn_->setStyleSheet(button_sheet);
}

}  // namespace kestrova
