/*
 * Builds the page that shows one quiz question at a time and reflects a submitted answer.
 * show_question stores the question and answer, fills the progress row and options, and switches
 * between the submit and next buttons; style_options then colours each option from the answer. The
 * stored copies let update_theme redraw the same feedback after a theme change. Buttons are only
 * re-emitted as signals. Option ids in the button group equal option indices, so selected_option
 * and select_option use the question's own option positions.
 */
#include "gui/views/mcq/question_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova::mcq {

namespace {

// Fills the option style template; the four @ names given here are passed to themed_sheet as extra
// substitutions beside the theme's own.
QString option_sheet(const QString& fill, const QString& text, const QString& indicator,
                     const QString& border) {
    return themed_sheet(
        QStringLiteral("QRadioButton { background-color: @fill; color: @text; border: 1px solid"
                       " @border; border-radius: @radius_md; padding: 10px 16px;"
                       " font-size: 15px; }"
                       "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;"
                       " border: 2px solid @indicator; }"
                       "QRadioButton::indicator:checked { background-color: @indicator; }"),
        {{QStringLiteral("fill"), fill},
         {QStringLiteral("text"), text},
         {QStringLiteral("indicator"), indicator},
         {QStringLiteral("border"), border}});
}

// Looks up a theme value by key in COLORS, for the values passed into option_sheet.
QString token(const char* key) { return COLORS[QString::fromLatin1(key)]; }

}  // namespace

QuestionPage::QuestionPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(20);

    auto* progress_row = new QHBoxLayout();
    // Placeholder text until show_question runs.
    progress_label_ = new QLabel(QStringLiteral("Question 1/10"), this);
    progress_bar_ = new QProgressBar(this);
    progress_bar_->setFixedHeight(8);
    progress_bar_->setRange(0, 100);
    progress_bar_->setTextVisible(false);
    progress_row->addWidget(progress_label_);
    progress_row->addWidget(progress_bar_, 1);
    layout->addLayout(progress_row);

    question_box_ = new QFrame(this);
    question_box_->setObjectName(QStringLiteral("mcqQuestionBox"));
    auto* box = new QVBoxLayout(question_box_);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(12);
    question_label_ = new QLabel(question_box_);
    question_label_->setWordWrap(true);
    box->addWidget(question_label_);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // One radio button per offered option, with its index as the group id, so checkedId returns
    // the option's index. show_question hides the buttons a question does not use.
    for (int id = 0; id < static_cast<int>(OFFERED_OPTIONS); ++id) {
        auto* option = new QRadioButton(QStringLiteral("%1. Option %1").arg(id + 1), question_box_);
        option->setMinimumHeight(60);
        option->setCursor(Qt::PointingHandCursor);
        group_->addButton(option, id);
        box->addWidget(option);
        options_ << option;
    }
    layout->addWidget(question_box_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout();
    quit_btn_ = new QPushButton(QStringLiteral("Quit"), this);
    submit_btn_ = new QPushButton(QStringLiteral("Submit Answer (Enter)"), this);
    next_btn_ = new QPushButton(QStringLiteral("Next Question →"), this);
    // Next replaces Submit only once an answer is shown.
    next_btn_->hide();
    buttons->addWidget(quit_btn_);
    buttons->addStretch();
    buttons->addWidget(submit_btn_);
    buttons->addWidget(next_btn_);
    for (QPushButton* button : {quit_btn_, submit_btn_, next_btn_}) {
        button->setMinimumHeight(45);
        button->setMinimumWidth(140);
        button->setCursor(Qt::PointingHandCursor);
    }
    layout->addLayout(buttons);

    connect(quit_btn_, &QPushButton::clicked, this, &QuestionPage::quit_clicked);
    connect(submit_btn_, &QPushButton::clicked, this, &QuestionPage::submit_clicked);
    connect(next_btn_, &QPushButton::clicked, this, &QuestionPage::next_clicked);

    update_theme();
}

void QuestionPage::show_question(const PracticeQuestion& question, std::size_t index,
                                 std::size_t total, const std::optional<AnswerRecord>& answer) {
    shown_ = question;
    shown_answer_ = answer;
    // index is zero-based: index 0 of 10 reads Question 1/10.
    progress_label_->setText(QStringLiteral("Question %1/%2").arg(index + 1).arg(total));
    progress_bar_->setValue(progress_value(index, total));
    question_label_->setText(QString::fromStdString(question.question));

    // An exclusive group keeps one button checked; clearing needs it lifted briefly.
    group_->setExclusive(false);
    for (int id = 0; id < options_.size(); ++id) {
        QRadioButton* option = options_[id];
        const auto position = static_cast<std::size_t>(id);
        // Options past the question's offered_count are hidden, but the loop still unchecks and
        // enables them like the rest.
        option->setVisible(position < question.offered_count());
        if (position < question.offered_count()) {
            option->setText(QStringLiteral("%1. %2").arg(id + 1).arg(
                QString::fromStdString(question.options[position])));
        }
        // Only the submitted choice is checked; with no answer every option ends unchecked and
        // enabled.
        option->setChecked(answer && answer->selected == id);
        option->setEnabled(!answer);
    }
    group_->setExclusive(true);

    submit_btn_->setVisible(!answer);
    next_btn_->setVisible(answer.has_value());
    // The last question is index total - 1: index 9 of 10 gives 10 >= 10, so the button reads See
    // Results.
    next_btn_->setText(index + 1 >= total ? QStringLiteral("See Results")
                                          : QStringLiteral("Next Question →"));
    // Styled from the same pair just stored, which update_theme uses later.
    style_options(&question, answer);
}

// Qt's checkedId gives -1 when no button is checked, which holds after every show_question with no
// answer.
int QuestionPage::selected_option() const { return group_->checkedId(); }

bool QuestionPage::select_option(int index) {
    // The bound is the shown question's option count, so a hidden button is never checked. Before
    // any question the count is 0 and every index fails.
    if (index < 0 || index >= visible_option_count()) return false;
    QRadioButton* option = options_[index];
    // An answered question disables its options, so selecting one then fails.
    if (!option->isEnabled()) return false;
    option->setChecked(true);
    return true;
}

int QuestionPage::visible_option_count() const {
    return shown_ ? static_cast<int>(shown_->offered_count()) : 0;
}

void QuestionPage::style_options(const PracticeQuestion* question,
                                 const std::optional<AnswerRecord>& answer) {
    for (int id = 0; id < options_.size(); ++id) {
        QString sheet;
        // No answer or no question gives every option the neutral look.
        if (!answer || !question) {
            sheet = option_sheet(token("surface_1"), token("text_main"), token("text_dim"),
                                 token("glass_border"));
        } else if (question->is_correct(id)) {
            sheet = option_sheet(token("state_success"), QStringLiteral("black"),
                                 QStringLiteral("black"), token("state_success"));
        } else if (answer->selected == id) {
            sheet = option_sheet(token("state_danger"), QStringLiteral("white"),
                                 QStringLiteral("white"), token("state_danger"));
        } else {
            sheet = option_sheet(token("surface_1"), token("text_dim"), token("text_dim"),
                                 token("divider"));
        }
        options_[id]->setStyleSheet(sheet);
    }
}

void QuestionPage::update_theme() {
    progress_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_secondary; font-family: @font_family_mono; font-size: @size_stat_label;"
        " font-weight: bold; background: transparent;")));
    progress_bar_->setStyleSheet(themed_sheet(QStringLiteral(
        "QProgressBar { background-color: @surface_2; border: none; border-radius: 4px; }"
        "QProgressBar::chunk { background-color: @accent_cyan; border-radius: 4px; }")));
    question_box_->setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#mcqQuestionBox { background-color: @glass_tile; border: 1px solid @glass_border;"
        " border-radius: @radius_lg; }")));
    question_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: 20px; font-weight: 600; background: transparent;"
        " border: none;")));
    // Quit takes the secondary look, while submit and next share the primary one.
    const QString secondary = themed_sheet(QStringLiteral(
        "QPushButton { background-color: @apple_secondary; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; padding: 0 18px; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { border: 1px solid @accent_cyan; }"));
    const QString primary = themed_sheet(QStringLiteral(
        "QPushButton { background-color: @primary_button; color: @primary_button_text;"
        " border: none; border-radius: @radius_md; padding: 0 18px; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { background-color: @primary_button_hover; }"));
    quit_btn_->setStyleSheet(secondary);
    submit_btn_->setStyleSheet(primary);
    next_btn_->setStyleSheet(primary);
    // Before the first question shown_ is empty and the options get the neutral look.
    style_options(shown_ ? &*shown_ : nullptr, shown_answer_);
}

}  // namespace kestrova::mcq
