/*
 * Builds the panel shown beside a running session: three cards stacked over a QStackedWidget that
 * holds one page of buttons per session phase. The buttons only re-emit their clicks as the
 * panel's own signals, so callers connect to the panel, not to the buttons. show_phase turns the
 * page, set_scoring locks the finish button, and the two log methods write into the focus card's
 * log label.
 */
#include "gui/session/session_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "gui/kit/widgets/biometric_link_card.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "gui/kit/widgets/focus_score_card.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

// Used by both the constructor and set_scoring, so the caption that comes back after scoring is
// the one the button started with.
const QString FINISH_CAPTION = QStringLiteral("Finish session");

// The object name given here is what the selectors in update_theme match, so it decides the
// button's look.
QPushButton* session_button(const QString& caption, const char* object_name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(object_name));
    button->setFixedHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

SessionPanel::SessionPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sessionPanel"));
    setFixedWidth(WIDTH);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    camera_card_ = new BiometricLinkCard(this);
    focus_card_ = new FocusScoreCard(this);
    focus_graph_ = new FocusNetGraph(this);
    // With the trailing stretch, spare height is shared 3:1:2:1 between the camera card, the score
    // card, the graph and empty space.
    layout->addWidget(camera_card_, 3);
    layout->addWidget(focus_card_, 1);
    layout->addWidget(focus_graph_, 2);
    layout->addStretch(1);

    ready_btn_ = session_button(QStringLiteral("READY_TO_RECALL"), "primaryButton", this);
    cancel_reading_btn_ = session_button(QStringLiteral("CANCEL_SESSION"), "secondaryButton", this);
    finish_btn_ = session_button(FINISH_CAPTION, "primaryButton", this);
    cancel_recall_btn_ = session_button(QStringLiteral("Cancel session"), "secondaryButton", this);
    abort_btn_ = session_button(QStringLiteral("ABORT_SESSION"), "abortButton", this);
    abort_btn_->setMinimumHeight(40);

    // The pages go in the order show_phase counts on: 0 for reading, 1 for recall, 2 for the abort
    // page, which has a single button.
    control_stack_ = new QStackedWidget(this);
    control_stack_->addWidget(control_page(ready_btn_, cancel_reading_btn_));
    control_stack_->addWidget(control_page(finish_btn_, cancel_recall_btn_));
    control_stack_->addWidget(control_page(abort_btn_, nullptr));
    layout->addWidget(control_stack_);

    connect(ready_btn_, &QPushButton::clicked, this, &SessionPanel::ready_to_recall_clicked);
    connect(cancel_reading_btn_, &QPushButton::clicked, this, &SessionPanel::cancel_clicked);
    connect(finish_btn_, &QPushButton::clicked, this, &SessionPanel::finish_clicked);
    // Both cancel buttons emit the same signal, so the receiver cannot tell reading from recall by
    // the signal alone.
    connect(cancel_recall_btn_, &QPushButton::clicked, this, &SessionPanel::cancel_clicked);
    connect(abort_btn_, &QPushButton::clicked, this, &SessionPanel::abort_clicked);
    update_theme();
}

// The buttons are moved into the new page, and the page moves again when the stack adds it. A null
// secondary leaves the page with only its primary button.
QWidget* SessionPanel::control_page(QPushButton* primary, QPushButton* secondary) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    primary->setParent(page);
    layout->addWidget(primary);
    if (secondary) {
        secondary->setParent(page);
        layout->addWidget(secondary);
    }
    return page;
}

// Any other phase, including an empty string, shows the abort page.
void SessionPanel::show_phase(const QString& phase) {
    if (phase == QLatin1String("reading")) {
        control_stack_->setCurrentIndex(0);
    } else if (phase == QLatin1String("recall")) {
        control_stack_->setCurrentIndex(1);
    } else {
        control_stack_->setCurrentIndex(2);
    }
}

void SessionPanel::set_scoring(bool scoring) {
    finish_btn_->setEnabled(!scoring);
    finish_btn_->setText(scoring ? QStringLiteral("SCORING_VIRTUAL_CORE...") : FINISH_CAPTION);
}

// Example: with ten lines shown, the split gives ten, mid keeps the first nine, and the new line
// goes on top, so ten remain.
void SessionPanel::add_log_line(const QString& html_line) {
    QLabel* log = focus_card_->log;
    // An empty log is set directly. Splitting empty text would give one empty piece and leave a
    // stray break after the new line.
    if (log->text().isEmpty()) {
        log->setText(html_line);
        return;
    }
    // All three break forms count as line ends, so text written through set_log with newlines is
    // cut into lines as well.
    static const QRegularExpression breaks(QStringLiteral("<br/>|<br>|\n"));
    QStringList lines = log->text().split(breaks);
    lines = lines.mid(0, MAX_LOG_LINES - 1);
    lines.prepend(html_line);
    log->setText(lines.join(QStringLiteral("<br/>")));
}

void SessionPanel::set_log(const QString& html) { focus_card_->log->setText(html); }

// The sheet is set on the panel, so it styles only the panel's own buttons, which it picks by
// their object names.
void SessionPanel::update_theme() {
    setStyleSheet(themed_sheet(
        QStringLiteral("QPushButton#primaryButton { background-color: @apple_secondary; color: "
                       "white;"
                       " font-weight: bold; border-radius: @radius_md; border: none; }"
                       "QPushButton#primaryButton:disabled { color: @text_dim; }"
                       "QPushButton#secondaryButton { background-color: @surface_1; color: "
                       "@text_main;"
                       " font-weight: bold; border-radius: @radius_md; border: 1px solid "
                       "@divider; }"
                       "QPushButton#secondaryButton:hover { background-color: @surface_hover; }"
                       "QPushButton#abortButton { background-color: @apple_secondary; color: "
                       "@state_danger;"
                       " font-weight: 700; font-size: @size_stat_label; letter-spacing: 2px;"
                       " border-radius: @radius_md; border: 1px solid @divider; padding: "
                       "@spacing_md; }"
                       "QPushButton#abortButton:hover { background-color: @surface_hover;"
                       " border: 1px solid @glass_border; }")));
}

}  // namespace kestrova
