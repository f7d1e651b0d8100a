/*
 * Builds the one-card practice screen: a header with progress, score and Exit, the card frame, a
 * free answer box, a two-page button stack and an answer frame that starts hidden. The owner calls
 * show_card for each card, which clears the previous answer and returns the stack to "Reveal
 * Answer", then reveal, which fills and shows the answer frame and switches the stack to the grade
 * row. The page keeps no run state of its own; it only raises reveal_clicked, graded with the
 * quality from GRADES, and exit_clicked. The constructor sets no style sheets, so every widget
 * stays unstyled until update_theme runs.
 */
#include "gui/views/recall/recall_practice_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/db/facade_records.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "gui/views/recall/recall_texts.h"

namespace kestrova {

namespace {

// One self-grading button: its caption, the palette key of its background, the quality it emits
// through graded, and whether its text is drawn black instead of white.
struct GradeButton {
    // Read with QString::fromLatin1, so captions must stay plain Latin-1 text.
    const char* caption;
    const char* color_key;
    // Emitted as is by graded; RecallView counts any quality of 3 or more as a correct answer.
    int quality;
    bool dark_text;  // black reads better on the light success and warning colours
};

// The order sets the buttons left to right, and update_theme pairs grade_buttons_[i] with
// GRADES[i]. With qualities 0, 3, 4 and 5, "Again" is the only grade that RecallView does not
// count as correct.
constexpr GradeButton GRADES[] = {
    {"Again", "state_danger", 0, false},
    {"Hard", "state_warning", 3, true},
    {"Good", "accent_blue", 4, false},
    {"Easy", "state_success", 5, true},
};

// Used by both the key-points caption and the answer caption; update_theme passes it through
// themed_sheet on every call.
const QString PLAIN_LABEL_SHEET = QStringLiteral(
    "color: @text_secondary; font-size: @size_body; background: transparent; border: none;");

}  // namespace

// The widgets are added top to bottom in this order: header, card frame, answer caption, answer
// box, button stack, answer frame, stretch. The trailing stretch keeps them at the top of a taller
// page.
RecallPracticePage::RecallPracticePage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto* header = new QHBoxLayout();
    // These starting texts are overwritten by the first show_card.
    progress_label_ = new QLabel(QStringLiteral("Card 1 of 10"), this);
    score_label_ = new QLabel(QStringLiteral("0/0 correct"), this);
    exit_btn_ = new QPushButton(QStringLiteral("Exit"), this);
    exit_btn_->setCursor(Qt::PointingHandCursor);
    header->addWidget(progress_label_);
    header->addStretch();
    header->addWidget(score_label_);
    header->addWidget(exit_btn_);
    layout->addLayout(header);
    // Only forwards the click; RecallView asks for confirmation and decides what happens.
    connect(exit_btn_, &QPushButton::clicked, this, &RecallPracticePage::exit_clicked);

    // Besides returning the frame, this stores the card widgets in members that show_card and
    // update_theme use, so it must run in the constructor before either of them.
    layout->addWidget(build_card_frame());

    answer_caption_ = new QLabel(QStringLiteral("Your Answer:"), this);
    layout->addWidget(answer_caption_);
    answer_box_ = new QTextEdit(this);
    answer_box_->setMinimumHeight(120);
    answer_box_->setAccessibleName(QStringLiteral("Your answer"));
    // Tab moves on to "Reveal Answer" instead of typing a tab character.
    answer_box_->setTabChangesFocus(true);
    answer_box_->setPlaceholderText(
        QStringLiteral("Type your answer here. Try to recall all key points..."));
    layout->addWidget(answer_box_);

    // The button stack comes before the answer frame, so the revealed answer appears below the
    // grade row.
    layout->addWidget(build_buttons());
    layout->addWidget(build_answer_frame());
    layout->addStretch();
}

// The object name matches the QFrame#recallCard selector in update_theme. That keeps the frame's
// background and border off the labels inside it, which a selector-less sheet would also style.
QWidget* RecallPracticePage::build_card_frame() {
    card_frame_ = new QFrame(this);
    card_frame_->setObjectName(QStringLiteral("recallCard"));
    auto* layout = new QVBoxLayout(card_frame_);
    layout->setSpacing(12);
    type_label_ = new QLabel(card_frame_);
    type_label_->setAlignment(Qt::AlignCenter);
    title_label_ = new QLabel(card_frame_);
    title_label_->setAlignment(Qt::AlignCenter);
    title_label_->setWordWrap(true);
    key_points_caption_ = new QLabel(QStringLiteral("Key Points to Recall:"), card_frame_);
    hint_label_ = new QLabel(QStringLiteral("Loading..."), card_frame_);
    // Named so the QLabel#recallHint selector in update_theme gives the hint its own boxed look.
    hint_label_->setObjectName(QStringLiteral("recallHint"));
    hint_label_->setWordWrap(true);
    layout->addWidget(type_label_);
    layout->addWidget(title_label_);
    layout->addWidget(key_points_caption_);
    layout->addWidget(hint_label_);
    return card_frame_;
}

// Page 0 holds "Reveal Answer" and page 1 the grade row. show_card and reveal switch between them
// by these indexes, so the order in which they are added must stay as it is.
QWidget* RecallPracticePage::build_buttons() {
    button_stack_ = new QStackedWidget(this);
    reveal_btn_ = new QPushButton(QStringLiteral("Reveal Answer"), button_stack_);
    reveal_btn_->setObjectName(QStringLiteral("revealButton"));
    reveal_btn_->setMinimumHeight(50);
    reveal_btn_->setCursor(Qt::PointingHandCursor);
    button_stack_->addWidget(reveal_btn_);
    connect(reveal_btn_, &QPushButton::clicked, this, &RecallPracticePage::reveal_clicked);

    auto* grades = new QWidget(button_stack_);
    auto* row = new QHBoxLayout(grades);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    for (const GradeButton& grade : GRADES) {
        auto* button = new QPushButton(QString::fromLatin1(grade.caption), grades);
        button->setMinimumSize(100, 50);
        button->setCursor(Qt::PointingHandCursor);
        // Each lambda captures its own copy of the quality, so for example "Hard" always emits
        // graded(3).
        const int quality = grade.quality;
        connect(button, &QPushButton::clicked, this, [this, quality] { Q_EMIT graded(quality); });
        row->addWidget(button);
        // Kept in GRADES order; update_theme and grade_buttons() rely on that index match.
        grade_buttons_.push_back(button);
    }
    button_stack_->addWidget(grades);
    return button_stack_;
}

QWidget* RecallPracticePage::build_answer_frame() {
    answer_frame_ = new QFrame(this);
    answer_frame_->setObjectName(QStringLiteral("answerFrame"));
    auto* layout = new QVBoxLayout(answer_frame_);
    answer_title_ = new QLabel(QStringLiteral("Correct Answer:"), answer_frame_);
    answer_label_ = new QLabel(answer_frame_);
    answer_label_->setWordWrap(true);
    // Lets the user select and copy the stored answer.
    answer_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(answer_title_);
    layout->addWidget(answer_label_);
    // Stays hidden until reveal; show_card hides it again for the next card.
    answer_frame_->hide();
    return answer_frame_;
}

// Shows the given numbers without checking them; RecallView works them out from its counts and the
// queue.
void RecallPracticePage::show_card(const RecallCard& card, std::int64_t number, std::int64_t total,
                                   std::int64_t correct, std::int64_t reviewed) {
    // For example, number 3 and total 10 give "Card 3 of 10".
    progress_label_->setText(QStringLiteral("Card %1 of %2").arg(number).arg(total));
    // For example, correct 2 and reviewed 3 give "2/3 correct".
    score_label_->setText(QStringLiteral("%1/%2 correct").arg(correct).arg(reviewed));
    title_label_->setText(QString::fromStdString(card.title));
    // Upper-cased for display, so a card_type of "definition" shows as "DEFINITION".
    type_label_->setText(QString::fromStdString(card.card_type).toUpper());
    hint_label_->setText(recall_hint_text(card));
    // Clears both the typed answer and the previous card's stored answer, so nothing from the last
    // card is left showing.
    answer_box_->clear();
    answer_label_->clear();
    answer_frame_->hide();
    // Back to page 0, "Reveal Answer", for the new card.
    button_stack_->setCurrentIndex(0);
    // The keys go into the answer box: left on a hidden grade button, the focus would
    // pass to "Reveal Answer", and the answer's first space would press it.
    answer_box_->setFocus();
}

// Fills the answer from the same card that show_card was given, then swaps the reveal button for
// the grade row (page 1). Calling it again just refills the same text.
void RecallPracticePage::reveal(const RecallCard& card) {
    answer_label_->setText(recall_answer_text(card));
    answer_frame_->show();
    button_stack_->setCurrentIndex(1);
}

// Builds every sheet again through themed_sheet on each call, so a palette change reaches all
// widgets. RecallView calls it once from its constructor and again on theme changes.
void RecallPracticePage::update_theme() {
    const QString header_sheet = themed_sheet(QStringLiteral(
        "color: @text_main; font-size: @size_body; font-weight: bold; background: transparent;"));
    progress_label_->setStyleSheet(header_sheet);
    score_label_->setStyleSheet(header_sheet);
    exit_btn_->setStyleSheet(
        themed_sheet(QStringLiteral("QPushButton { background-color: @surface_2; color: @text_main;"
                                    " border: 1px solid @glass_border; border-radius: @radius_sm;"
                                    " padding: @spacing_xs @spacing_md; }"
                                    "QPushButton:hover { background-color: @surface_hover; }")));
    card_frame_->setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#recallCard { background-color: @glass_tile; border: 1px solid @glass_border;"
        " border-radius: @radius_lg; }")));
    type_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @state_danger; font-size: @size_small; font-weight: bold; letter-spacing: 2px;"
        " background: transparent; border: none;")));
    title_label_->setStyleSheet(
        themed_sheet(QStringLiteral("color: @text_main; font-size: @size_title; font-weight: bold;"
                                    " background: transparent; border: none;")));
    key_points_caption_->setStyleSheet(themed_sheet(PLAIN_LABEL_SHEET));
    hint_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "QLabel#recallHint { color: @text_main; background-color: @surface_1;"
        " border: 1px solid @glass_border; border-radius: @radius_sm; padding: @spacing_sm; }")));
    answer_caption_->setStyleSheet(themed_sheet(PLAIN_LABEL_SHEET));
    answer_box_->setStyleSheet(themed_sheet(QStringLiteral(
        "QTextEdit { background-color: @surface_1; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_sm; padding: @spacing_xs; }")));
    reveal_btn_->setStyleSheet(themed_sheet(QStringLiteral(
        "QPushButton#revealButton { background-color: @primary_button;"
        " color: @primary_button_text; border: none; border-radius: @radius_md;"
        " font-weight: bold; }"
        "QPushButton#revealButton:hover { background-color: @primary_button_hover; }")));
    // grade_buttons_ was filled from GRADES in the same order, so index i names the same grade in
    // both.
    for (std::size_t i = 0; i < grade_buttons_.size(); ++i) {
        const GradeButton& grade = GRADES[i];
        // For "Hard" this gives "background-color: @state_warning; color: black" before it goes
        // through themed_sheet.
        grade_buttons_[i]->setStyleSheet(themed_sheet(
            QStringLiteral("QPushButton { background-color: @%1; color: %2; border: none;"
                           " border-radius: @radius_md; font-weight: bold; }")
                .arg(QString::fromLatin1(grade.color_key),
                     grade.dark_text ? QStringLiteral("black") : QStringLiteral("white"))));
    }
    // The 2px success-coloured border sets the revealed answer apart from the card frame above it.
    answer_frame_->setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#answerFrame { background-color: @glass_tile; border: 2px solid @state_success;"
        " border-radius: @radius_lg; }")));
    answer_title_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @state_success; font-size: @size_body; font-weight: bold;"
                       " background: transparent; border: none;")));
    answer_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_main; font-size: @size_body; background: transparent; border: none;")));
}

}  // namespace kestrova
