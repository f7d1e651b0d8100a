/*
 * Draws a window's own title bar: a title on the left, and minimise, maximise/restore and close
 * buttons on the right, all wired to the window passed in. Pressing the left button on the bar and
 * moving drags that window, unless it is maximised or full screen. update_theme restyles the bar,
 * the title and the buttons from the current theme, and the close button's hover uses the danger
 * colour.
 */
#include "gui/kit/widgets/custom_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

namespace {

const QString MAXIMIZE_TEXT = QStringLiteral("▢");
const QString RESTORE_TEXT = QStringLiteral("❐");

// themed_sheet fills in the theme placeholders and the two extra ones, @hover_color and
// @hover_fill, from the given values.
QString button_sheet(const QString& hover_color, const QString& hover_fill) {
    return themed_sheet(
        QStringLiteral("QPushButton { color: @text_secondary; border: none; font-size: @size_body;"
                       " background: transparent; }"
                       " QPushButton:hover { color: @hover_color; background-color: @hover_fill;"
                       " border-radius: @radius_sm; }"),
        {{QStringLiteral("hover_color"), hover_color}, {QStringLiteral("hover_fill"), hover_fill}});
}

}  // namespace

// window_ is also the parent, so the bar cannot outlive the window it controls.
CustomTitleBar::CustomTitleBar(QWidget* window) : QFrame(window), window_(window) {
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 0, 10, 0);
    layout->setSpacing(10);

    title_label_ = new QLabel(QStringLiteral("KESTROVA // CORE_OS"), this);
    title_label_->setObjectName(QStringLiteral("windowTitle"));
    layout->addWidget(title_label_);
    layout->addStretch();

    minimize_button_ = add_button(QStringLiteral("—"), QStringLiteral("minimizeButton"));
    maximize_button_ = add_button(MAXIMIZE_TEXT, QStringLiteral("maximizeButton"));
    close_button_ = add_button(QStringLiteral("✕"), QStringLiteral("closeButton"));
    connect(minimize_button_, &QPushButton::clicked, window_, &QWidget::showMinimized);
    connect(maximize_button_, &QPushButton::clicked, this, &CustomTitleBar::_toggle_maximize);
    connect(close_button_, &QPushButton::clicked, window_, &QWidget::close);

    update_theme();
}

QPushButton* CustomTitleBar::add_button(const QString& text, const QString& object_name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(object_name);
    button->setFixedSize(30, 30);
    button->setFlat(true);
    // layout() is the bar's horizontal layout, so add_button must run after that layout is set up;
    // the buttons are appended after the stretch, at the right.
    layout()->addWidget(button);
    return button;
}

void CustomTitleBar::set_title(const QString& text) { title_label_->setText(text); }

void CustomTitleBar::update_theme() {
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#titleBar { background-color: @obsidian; border-bottom: 1px solid @divider; }")));
    const QString header_font = COLORS["font_header"];
    title_label_->setStyleSheet(themed_sheet(
        QStringLiteral("QLabel#windowTitle { font-family: @header_font; font-weight: 800;"
                       " font-size: @size_body; color: @text_main; letter-spacing: 2px;"
                       " border: none; background: transparent; }"),
        {{QStringLiteral("header_font"),
          header_font.isEmpty() ? QStringLiteral("Orbitron") : header_font + ", Orbitron"}}));
    const QString plain_hover = button_sheet(COLORS["text_main"], COLORS["surface_3"]);
    minimize_button_->setStyleSheet(plain_hover);
    maximize_button_->setStyleSheet(plain_hover);
    // White on the danger red where it reads; black where the theme's red is light.
    close_button_->setStyleSheet(
        button_sheet(text_colour_on(COLORS["state_danger"]), COLORS["state_danger"]));
}

// The button shows the action its next click will take: the maximise mark after restoring, the
// restore mark after maximising.
void CustomTitleBar::_toggle_maximize() {
    if (window_->isMaximized()) {
        window_->showNormal();
        maximize_button_->setText(MAXIMIZE_TEXT);
    } else {
        window_->showMaximized();
        maximize_button_->setText(RESTORE_TEXT);
    }
}

void CustomTitleBar::mousePressEvent(QMouseEvent* event) {
    // A maximised or full-screen window stays where it is.
    if (event->button() == Qt::LeftButton && !(window_->isMaximized() || window_->isFullScreen())) {
        dragging_ = true;
        // The offset from the window's frame corner to the cursor. A press at (500, 300) on a
        // window at (400, 280) keeps (100, 20), so moving the cursor to (600, 350) moves the
        // window to (500, 330).
        drag_offset_ = event->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void CustomTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        window_->move(event->globalPosition().toPoint() - drag_offset_);
        event->accept();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void CustomTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared on any release, so a later move without a press is passed on instead of dragging the
    // window.
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

}  // namespace kestrova
