/*
 * Makes the document widgets of the reading and peek pages: mouse-selectable plain-text labels in
 * two font sizes, a scroll area on the dark page ground for peek content, and a short tab title
 * with a type mark. Each factory returns a new widget under the given parent.
 */
#include "gui/views/study/study_document_widgets.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "gui/kit/widgets/themed_sheet.h"
#include "gui/study_session/session_arithmetic.h"

namespace kestrova::study {

namespace {

QLabel* document_label(const QString& text, const QString& font_size_token, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text, so document content containing angle brackets is shown as written and not parsed
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setText(text);
    // The font-size token name fills %1, so "size_nav" becomes "@size_nav" before themed_sheet
    // resolves it.
    label->setStyleSheet(themed_sheet(
        QStringLiteral(
            "QLabel { color: @text_main; font-size: @%1; padding: @spacing_xl; border: none;"
            " background: transparent; }")
            .arg(font_size_token)));
    return label;
}

}  // namespace

QLabel* reading_text_label(const QString& text, QWidget* parent) {
    return document_label(text, QStringLiteral("size_nav"), parent);
}

QLabel* peek_text_label(const QString& text, QWidget* parent) {
    return document_label(text, QStringLiteral("size_body"), parent);
}

QScrollArea* peek_scroll_area(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("peekScrollArea"));
    // These names must match the selectors in the sheet set below.
    content->setObjectName(QStringLiteral("peekContent"));
    // A resizable widget takes the area's width, so the word-wrapped label wraps to it instead of
    // scrolling sideways.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    // The document's own colours sit on the reading page's dark ground, whatever the
    // style's default for a scroll area would be.
    area->setStyleSheet(themed_sheet(
        QStringLiteral("QScrollArea#peekScrollArea { background-color: @obsidian; border: none; }"
                       "QWidget#peekContent { background-color: @obsidian; }")));
    area->verticalScrollBar()->setStyleSheet(
        themed_sheet(QStringLiteral("QScrollBar:vertical { width: @spacing_md; }")));
    return area;
}

QString peek_tab_title(const QString& title, bool is_pdf) {
    // first_chars counts code points, so a title such as "Organic Chemistry Notes" becomes "📖
    // Organic Chemist".
    return (is_pdf ? QStringLiteral("📄 ") : QStringLiteral("📖 ")) + first_chars(title, 15);
}

}  // namespace kestrova::study
