/*
 * Builds a scrollable column of framed boxes, one for each answered question of a QuizRun.
 * show_run empties the list layout, adds one box per question that has an answer record, numbered
 * by its place in the quiz, and ends the list with a stretch so the boxes pack at the top. Each
 * box takes its border and verdict colour from whether the answer was correct. update_theme
 * restyles only the title and the back button; a box gets its sheet once, in review_box, when
 * show_run builds it.
 */
#include "gui/views/mcq/review_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/view_helpers.h"

namespace kestrova::mcq {

namespace {

// Returns the option at `index`, or `fallback` when the index is negative or past the last option;
// for example, a selection of -1 gives "No Answer".
QString option_text(const PracticeQuestion& question, int index, const QString& fallback) {
    if (index < 0 || static_cast<std::size_t>(index) >= question.options.size()) return fallback;
    return QString::fromStdString(question.options[static_cast<std::size_t>(index)]);
}

// Rich text is forced on, so any caller that puts user text into `html` must escape that text
// first.
QLabel* rich_label(const QString& html, QWidget* parent) {
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// The `@mark` placeholder is filled from the extra map given to themed_sheet, so one sheet serves
// both correct and wrong boxes.
QFrame* review_box(const PracticeQuestion& question, const AnswerRecord& answer, int number,
                   QWidget* parent) {
    const QString mark = answer.correct ? COLORS["state_success"] : COLORS["state_danger"];
    auto* box = new QFrame(parent);
    // The object name limits the frame rule to this box. QLabel derives from QFrame, so an
    // unscoped QFrame rule would also draw a border around every label inside it.
    box->setObjectName(QStringLiteral("mcqReviewBox"));
    box->setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#mcqReviewBox { background-color: @glass_tile; border: 2px solid"
                       " @mark; border-radius: @radius_md; }"
                       "QLabel { background: transparent; border: none; color: @text_main;"
                       " font-size: 14px; }"),
        {{QStringLiteral("mark"), mark}}));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);

    const QString verdict =
        answer.correct ? QStringLiteral("✅ CORRECT") : QStringLiteral("❌ WRONG");
    // `.arg(number)` fills %1, and the two-argument `.arg` then fills the lowest markers left, %2
    // with the colour and %3 with the verdict.
    layout->addWidget(rich_label(QStringLiteral("<b>Question %1:</b> <span style='color: %2;'>"
                                                "%3</span>")
                                     .arg(number)
                                     .arg(mark, verdict),
                                 box));
    // Plain text, so markup inside a stored question is shown as written rather than rendered.
    auto* text = new QLabel(QString::fromStdString(question.question), box);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    const QString chosen = option_text(question, answer.selected, QStringLiteral("No Answer"));
    layout->addWidget(rich_label(QStringLiteral("<span style='color: %1;'>Your Answer:</span> %2")
                                     .arg(COLORS["text_dim"], chosen.toHtmlEscaped()),
                                 box));
    // When several options are correct, only the first index is shown. With an empty list, option
    // 0 is looked up, and "Unknown" appears only when that index is out of range.
    const int shown = question.correct.empty() ? 0 : question.correct.front();
    const QString right = option_text(question, shown, QStringLiteral("Unknown"));
    layout->addWidget(rich_label(QStringLiteral("<b style='color: %1;'>Correct Answer:</b> %2")
                                     .arg(COLORS["state_success"], right.toHtmlEscaped()),
                                 box));
    return box;
}

}  // namespace

// A header row holds the title on the left and the back button on the right. Below it sits the
// list inside a scroll area, which receives all spare height.
ReviewPage::ReviewPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(20);

    auto* header = new QHBoxLayout();
    title_ = new QLabel(QStringLiteral("Review Missed Questions"), this);
    back_btn_ = new QPushButton(QStringLiteral("← Back to Results"), this);
    back_btn_->setMinimumHeight(36);
    back_btn_->setCursor(Qt::PointingHandCursor);
    // With auto-default on, Enter presses the button whenever it has the focus.
    back_btn_->setAutoDefault(true);
    header->addWidget(title_);
    header->addStretch();
    header->addWidget(back_btn_);
    layout->addLayout(header);

    list_ = new QWidget(this);
    list_layout_ = new QVBoxLayout(list_);
    list_layout_->setContentsMargins(0, 0, 10, 0);
    list_layout_->setSpacing(15);
    list_layout_->addStretch();
    scroll_ = transparent_scroll_area(list_, this);
    layout->addWidget(scroll_, 1);

    // Re-emits the button's click as this page's own back_clicked signal, so owners never connect
    // to the button directly.
    connect(back_btn_, &QPushButton::clicked, this, &ReviewPage::back_clicked);
    update_theme();
}

// `answers` is indexed by question position, so it must be at least as long as `questions`.
// Unanswered questions are skipped but keep their numbers, so answers to questions 1 and 3 show as
// "Question 1" and "Question 3".
void ReviewPage::show_run(const QuizRun& run) {
    clear_layout(list_layout_);
    for (std::size_t i = 0; i < run.questions.size(); ++i) {
        if (!run.answers[i]) continue;
        list_layout_->addWidget(
            review_box(run.questions[i], *run.answers[i], static_cast<int>(i) + 1, list_));
    }
    // The stretch goes after the boxes so they stay packed at the top.
    list_layout_->addStretch();
}

// Stretch items have no widget and are skipped, and so are hidden widgets, leaving only the
// visible boxes.
QList<QWidget*> ReviewPage::boxes() const {
    QList<QWidget*> found;
    for (int i = 0; i < list_layout_->count(); ++i) {
        QWidget* widget = list_layout_->itemAt(i)->widget();
        if (widget && !widget->isHidden()) found << widget;
    }
    return found;
}

void ReviewPage::update_theme() {
    title_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: 28px; font-weight: bold; background: transparent;")));
    back_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton { background-color: @apple_secondary; color: @text_main; border: 1px solid"
        " @glass_border; border-radius: @radius_md; padding: 0 16px; font-weight: bold; }"
        "QPushButton:hover, QPushButton:focus { border: 1px solid @accent_cyan; }")));
}

}  // namespace kestrova::mcq
