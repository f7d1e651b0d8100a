/*
 * Builds the recall page and routes every wheel turn over it. The stacked widget holds the editor
 * at index 0 and the peek page at index 1, in the order they are added. The page filters wheel and
 * child-added events for itself and every widget inside it. While index 1 shows, a wheel anywhere
 * is swallowed and sent out again as peek_wheel; while the editor shows, the wheel is left to Qt.
 * The labels carry placeholder texts until they are rewritten through their getters, and
 * update_theme restyles them all from the palette.
 */
#include "gui/views/study/study_recall_view.h"

#include <QChildEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

StudyRecallView::StudyRecallView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studyRecallView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("recallPanel"));
    auto* panel_layout = new QVBoxLayout(panel_);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->setSpacing(10);
    layout->addWidget(panel_);

    auto* header = new QHBoxLayout();
    title_label_ = new QLabel(QStringLiteral("RECALL_PHASE"), panel_);
    title_label_->setObjectName(QStringLiteral("sectionHeader"));
    header->addWidget(title_label_);
    header->addStretch();
    // The coordinator rewrites the status at its first tick.
    recall_fullscreen_label_ =
        new QLabel(QStringLiteral("SYSTEM_VIOLATION: WINDOW_NOT_MAXIMIZED"), panel_);
    header->addWidget(recall_fullscreen_label_);
    header->addSpacing(15);
    recall_timer_label_ = new QLabel(QStringLiteral("15:00.00"), panel_);
    header->addWidget(recall_timer_label_);
    panel_layout->addLayout(header);

    peek_penalty_label_ = new QLabel(QStringLiteral("PEEK_PENALTY_ACTIVE"), panel_);
    // Hidden until a peek ends: StudyPeek::end shows it and StudyPeek::reset hides it.
    peek_penalty_label_->hide();
    panel_layout->addWidget(peek_penalty_label_);

    recall_instructions_ =
        new QLabel(QStringLiteral("RECALL_PROTOCOL_ACTIVE // TRANSMIT_KNOWLEDGE_TO_VOID"), panel_);
    panel_layout->addWidget(recall_instructions_);

    studied_docs_label_ = new QLabel(QStringLiteral("SOURCE_MATERIAL: [PENDING]"), panel_);
    studied_docs_label_->setWordWrap(true);
    panel_layout->addWidget(studied_docs_label_);

    recall_stack_ = new QStackedWidget(panel_);
    // The stack is the editor's parent, and adding the editor first makes it page 0, shown by
    // default.
    recall_text_ = new QTextEdit(recall_stack_);
    recall_text_->setObjectName(QStringLiteral("recallEditor"));
    // Plain text only, so pasted rich text arrives without its formatting.
    recall_text_->setAcceptRichText(false);
    recall_text_->setMinimumHeight(400);
    recall_text_->setPlaceholderText(QStringLiteral(">> START_TYPE_HERE..."));
    recall_stack_->addWidget(recall_text_);
    // Added second, so this is page 1, which StudyPeek shows while peeking.
    recall_stack_->addWidget(build_peek_page());
    panel_layout->addWidget(recall_stack_, 1);

    peek_hint_label_ = new QLabel(QStringLiteral("PEEK_CONTROL"), panel_);
    panel_layout->addWidget(peek_hint_label_);

    // Scroll areas inside the peek tabs eat the wheel before it reaches this screen.
    watch_wheel(this);
    // update_theme styles the banner and tabs too, so it runs after the peek page exists.
    update_theme();
}

QWidget* StudyRecallView::build_peek_page() {
    auto* page = new QWidget(recall_stack_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    peek_banner_ = new QLabel(
        QStringLiteral("PEEK_LINK_ACTIVE // PENALTY: 1.0 SEC/SCORE // RELEASE_KEY_TO_TERMINATE"),
        page);
    peek_banner_->setAlignment(Qt::AlignCenter);
    layout->addWidget(peek_banner_);
    peek_tabs_ = new QTabWidget(page);
    peek_tabs_->setObjectName(QStringLiteral("peekTabs"));
    layout->addWidget(peek_tabs_, 1);
    return page;
}

void StudyRecallView::watch_wheel(QWidget* widget) {
    widget->installEventFilter(this);
    // findChildren is recursive, so one call covers every widget already inside. Installing the
    // same filter again only moves it in Qt's list, so watching a widget twice does no harm.
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool StudyRecallView::take_peek_wheel(QEvent* event) {
    // While the editor shows, the wheel is left alone, so the editor scrolls as usual.
    if (recall_stack_->currentIndex() != 1) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Only the vertical part is sent, so a purely sideways turn sends 0.
    Q_EMIT peek_wheel(wheel->angleDelta().y());
    // Accepted so the consumed wheel is not passed on to parent widgets.
    wheel->accept();
    return true;
}

bool StudyRecallView::eventFilter(QObject* watched, QEvent* event) {
    // ChildAdded comes from every watched widget, so each new child gets watched in turn, and
    // children added to it later are caught through it.
    if (event->type() == QEvent::ChildAdded) {
        // The coordinator fills the peek tabs after construction, and viewers add
        // their pages later still.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // Layouts and other non-widget children also raise ChildAdded and are skipped.
        if (child->isWidgetType()) watch_wheel(static_cast<QWidget*>(child));
    } else if (event->type() == QEvent::Wheel && watched != this) {
        if (take_peek_wheel(event)) return true;
    }
    // Events not taken, including a wheel while the editor shows, go on as usual.
    return QWidget::eventFilter(watched, event);
}

void StudyRecallView::wheelEvent(QWheelEvent* event) {
    // A wheel that reaches the page itself, with no child taking it, follows the same rule.
    if (!take_peek_wheel(event)) QWidget::wheelEvent(event);
}

void StudyRecallView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_backdrop(painter, this, QStringLiteral("grid_color"), QStringLiteral("scanline_color"));
    QWidget::paintEvent(event);
}

void StudyRecallView::update_theme() {
    panel_->setStyleSheet(
        QStringLiteral("QFrame#recallPanel { background: transparent; border: none; }"));
    title_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @accent_blue; font-family: @font_family_main; font-size: @size_header;"
        " font-weight: 600; letter-spacing: 2px; background: transparent; border: none;")));
    recall_fullscreen_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: white; background-color: @state_danger; font-weight: bold;"
                       " padding: @spacing_xs @spacing_sm; border-radius: @radius_sm;")));
    recall_timer_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: white; font-family: @font_family_mono; font-size: @size_title;"
                       " font-weight: bold; background: transparent; border: none;")));
    peek_penalty_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: black; background-color: @state_warning; font-weight: bold;"
                       " padding: @spacing_xs @spacing_sm; border-radius: @radius_sm;")));
    recall_instructions_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @metallic; font-family: @font_family_mono; font-size: @size_body;"
                       " background: transparent; border: none;")));
    studied_docs_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @accent_green; font-family: @font_family_mono; font-size: @size_body;"
        " background: transparent; border: none;")));
    recall_text_->setStyleSheet(themed_sheet(QStringLiteral(
        "QTextEdit#recallEditor { color: @text_main; background-color: @surface_2;"
        " font-family: @font_family_mono; font-size: @size_header; padding: @spacing_xl;"
        " border: 1px solid @glass_border; border-radius: @radius_md; }")));
    peek_banner_->setStyleSheet(themed_sheet(
        QStringLiteral("color: black; background-color: @state_warning; font-weight: bold;"
                       " padding: @spacing_sm; border: none;")));
    // @pane_border is filled from the extra map passed below, not from the palette.
    peek_tabs_->setStyleSheet(themed_sheet(
        QStringLiteral("QTabWidget#peekTabs::pane { @pane_border background: transparent; }"
                       "QTabWidget#peekTabs > QTabBar::tab { font-family: @font_family_mono;"
                       " font-size: @size_small; color: @text_dim; background: transparent;"
                       " padding: @spacing_sm @spacing_md; border: none;"
                       " border-bottom: 2px solid transparent; }"
                       "QTabWidget#peekTabs > QTabBar::tab:selected { color: @text_main;"
                       " border-bottom: 2px solid @accent_blue; }"),
        // Only Pinky Pie has a pane border; an incomplete border rule would draw one
        // in the text colour.
        {{QStringLiteral("pane_border"),
          COLORS.contains(QStringLiteral("border_main"))
              ? QStringLiteral("border: 1px solid %1;").arg(COLORS["border_main"])
              : QStringLiteral("border: none;")}}));
    peek_hint_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_dim; background-color: @surface_2; font-family: @font_family_mono;"
        " font-size: @size_small; padding: @spacing_xs @spacing_sm;"
        " border-radius: @radius_sm;")));
    update();
}

}  // namespace kestrova
