/*
 * Builds the results page: a centred score line, a score bar from 0 to 100, three stat cards for
 * correct, incorrect and total, and the review and finish buttons, which are only re-emitted as
 * signals. show_score fills all of these from two counts and may be called again for a new run.
 * update_theme restyles the labels, bar and buttons, and refreshes each card with its accent
 * colour.
 */
#include "gui/views/mcq/results_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/questions/quiz_run.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/stat_card.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova::mcq {

ResultsPage::ResultsPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(24);

    title_ = new QLabel(QStringLiteral("Practice Results"), this);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);
    // The stretches above the score and below the cards keep the score block centred vertically.
    layout->addStretch();

    // Initial text and zeros until show_score is called.
    score_label_ = new QLabel(QStringLiteral("Score: 0/0 (0%)"), this);
    score_label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(score_label_);
    score_bar_ = new QProgressBar(this);
    score_bar_->setFixedHeight(15);
    score_bar_->setRange(0, 100);
    score_bar_->setValue(0);
    score_bar_->setTextVisible(false);
    layout->addWidget(score_bar_);

    auto* cards = new QHBoxLayout();
    cards->setSpacing(20);
    // Each card's accent is read from COLORS; update_theme reads the same three keys again.
    correct_card_ =
        new StatCard(QStringLiteral("Correct"), QStringLiteral("0"), COLORS["state_success"], this);
    incorrect_card_ = new StatCard(QStringLiteral("Incorrect"), QStringLiteral("0"),
                                   COLORS["state_danger"], this);
    total_card_ =
        new StatCard(QStringLiteral("Total"), QStringLiteral("0"), COLORS["accent_blue"], this);
    cards->addWidget(correct_card_);
    cards->addWidget(incorrect_card_);
    cards->addWidget(total_card_);
    layout->addLayout(cards);
    layout->addStretch();

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(20);
    review_btn_ = new QPushButton(QStringLiteral("Review Mistakes"), this);
    finish_btn_ = new QPushButton(QStringLiteral("Finish Practice"), this);
    buttons->addStretch();
    for (QPushButton* button : {review_btn_, finish_btn_}) {
        button->setMinimumSize(200, 50);
        button->setCursor(Qt::PointingHandCursor);
        // autoDefault lets Enter press whichever of the two buttons has focus.
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(review_btn_, &QPushButton::clicked, this, &ResultsPage::review_clicked);
    connect(finish_btn_, &QPushButton::clicked, this, &ResultsPage::finish_clicked);

    update_theme();
}

void ResultsPage::show_score(int correct, int total) {
    const double percentage = score_percentage(correct, total);
    score_label_->setText(QStringLiteral("Score: %1/%2 (%3%)")
                              .arg(correct)
                              .arg(total)
                              .arg(shown_percentage(percentage)));
    // The cast truncates, so a percentage of 66.7 fills the bar to 66, while the label text comes
    // from shown_percentage.
    score_bar_->setValue(static_cast<int>(percentage));
    correct_card_->set_value(QString::number(correct));
    // Incorrect is derived as total minus correct: 7 of 10 shows 3.
    incorrect_card_->set_value(QString::number(total - correct));
    total_card_->set_value(QString::number(total));
}

void ResultsPage::update_theme() {
    title_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: 28px; font-weight: bold; background: transparent;")));
    score_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: 22px; font-weight: 600; background: transparent;")));
    score_bar_->setStyleSheet(themed_sheet(QStringLiteral(
        "QProgressBar { background-color: @surface_2; border: none; border-radius: 7px; }"
        "QProgressBar::chunk { background-color: @state_success; border-radius: 7px; }")));
    // Pairs each card with its theme key, so the constructor's keys are looked up afresh for the
    // current theme.
    const std::pair<StatCard*, QString> cards[] = {
        {correct_card_, QStringLiteral("state_success")},
        {incorrect_card_, QStringLiteral("state_danger")},
        {total_card_, QStringLiteral("accent_blue")}};
    for (const auto& [card, key] : cards) {
        card->update_theme();
        // set_color comes after the card's own update_theme, so the accent just looked up is the
        // last colour set on it.
        card->set_color(COLORS[key]);
    }
    review_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @apple_secondary; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { border: 1px solid @accent_cyan; }")));
    // Finish takes the primary look and review the secondary one.
    finish_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @primary_button; color: @primary_button_text;"
        " border: none; border-radius: @radius_md; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { background-color: @primary_button_hover; }")));
}

}  // namespace kestrova::mcq
