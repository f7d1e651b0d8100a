/*
 * Shows one of four states in a single label inside a scroll area: a hint when nothing is
 * selected, escaped text under an optional bold title, a PDF first-page thumbnail, or a plain-text
 * note while rendering or after a failure. Each show call clears the label, sets its text format
 * and alignment, then hands a sheet written with palette tokens to style_content. style_content
 * keeps that sheet so update_theme can apply it again under a new palette. show_pdf_preview
 * renders in the same call and falls back to a note on a null image or an exception.
 */
#include "gui/kit/widgets/document_preview_widget.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/console.h"
#include "gui/kit/pdf_thumbnail.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"
#include "pdf/document.h"

namespace kestrova {

namespace {

// The first `count` characters, counting characters outside the basic plane once.
QString first_characters(const QString& text, int count, bool* cut) {
    // Walks only the start: a whole textbook is not converted to show 500 characters.
    qsizetype end = 0;
    // taken counts characters while end counts UTF-16 units. For "a😀b" with count 2, end goes 0 to
    // 1, then to 3 over the surrogate pair, so cut is true and the result is "a😀".
    int taken = 0;
    while (end < text.size() && taken < count) {
        // Only a high surrogate followed by a low one advances by two, so a pair is never split; a
        // lone surrogate counts as one character.
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                text.at(end + 1).isLowSurrogate())
                   ? 2
                   : 1;
        ++taken;
    }
    *cut = end < text.size();
    // With nothing cut, the input string itself is returned.
    return *cut ? text.left(end) : text;
}

}  // namespace

DocumentPreviewWidget::DocumentPreviewWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("docPreview"));
    // Full height where the window has room; a short window's sidebar takes some of
    // it rather than laying the recall history over the preview.
    setMinimumHeight(SMALLEST_HEIGHT);
    setMaximumHeight(FULL_HEIGHT);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout(this);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    // The viewport is left unfilled so the frame's glass fill shows behind the content.
    scroll_->viewport()->setAutoFillBackground(false);

    content_ = new QLabel(scroll_);
    content_->setWordWrap(true);
    content_->setAlignment(Qt::AlignCenter);
    content_->setAutoFillBackground(false);
    // With widgetResizable the label takes the viewport's width, so word wrap follows the panel
    // and the horizontal bar can stay off.
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);

    // show_empty must run before update_theme: update_theme reapplies content_sheet_, which would
    // otherwise still be empty.
    show_empty();
    update_theme();
}

void DocumentPreviewWidget::show_empty() {
    // Clearing first drops any pixmap left by show_pdf_image before text is set.
    content_->clear();
    content_->setTextFormat(Qt::PlainText);
    content_->setText(QStringLiteral("SELECT_DOCUMENT_FOR_PREVIEW"));
    content_->setAlignment(Qt::AlignCenter);
    style_content(
        QStringLiteral("color: @text_dim; font-family: @font_family_mono; font-size: @size_small;"
                       " padding: @spacing_md; background: transparent; border: none;"));
}

void DocumentPreviewWidget::show_text_preview(const QString& text, const QString& title) {
    bool cut = false;
    // The ellipsis is added after trimming, so trailing whitespace never sits before "...".
    QString preview = first_characters(text, MAX_PREVIEW_CHARS, &cut).trimmed();
    if (cut) preview += QStringLiteral("...");
    // Documents are plain text: "<" in a note must show, not start markup.
    QString html;
    if (!title.isEmpty()) {
        // The title in the theme's text colour: white would vanish on a light fill.
        html = QStringLiteral("<b style='color: %1;'>%2</b><br><br>")
                   .arg(COLORS["text_main"], title.toHtmlEscaped());
    }
    // Escaping comes before the newline replacement, so the inserted <br> tags are the only markup
    // taken from the text.
    html += preview.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));

    content_->clear();
    content_->setTextFormat(Qt::RichText);
    content_->setText(html);
    content_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    style_content(
        QStringLiteral("color: @preview_text; font-size: @size_stat_label; padding: @spacing_md;"
                       " background: transparent; border: none;"));
}

// The preferred height is always FULL_HEIGHT; only the width comes from QFrame.
QSize DocumentPreviewWidget::sizeHint() const { return {QFrame::sizeHint().width(), FULL_HEIGHT}; }

void DocumentPreviewWidget::update_theme() {
    setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#docPreview { background-color: @glass; border: 1px solid @divider;"
                       " border-radius: @radius_lg; }")));
    // Reapplies the last content sheet so its tokens resolve to the new palette's values.
    style_content(content_sheet_);
}

void DocumentPreviewWidget::style_content(const QString& sheet) {
    content_sheet_ = sheet;
    // Running text in the theme's text colour, faded: white would vanish on a light fill.
    content_->setStyleSheet(themed_sheet(
        sheet, {{QStringLiteral("preview_text"), translucent(QStringLiteral("text_main"), 0.85)}}));
}

QImage DocumentPreviewWidget::render_thumbnail(const QByteArray& pdf_bytes,
                                               const pdf::PageLimits& limits,
                                               const std::atomic<bool>* stop) {
    pdf::Document document(pdf_bytes);
    document.set_page_limits(limits);
    if (stop) document.watch_stop_flag(*stop);
    return draw_first_page_thumbnail(document);
}

bool DocumentPreviewWidget::show_pdf_preview(const QByteArray& pdf_bytes, const QString& title,
                                             const pdf::PageLimits& limits) {
    try {
        // No stop flag is passed, so this preview cannot be cancelled part-way.
        const QImage thumbnail = render_thumbnail(pdf_bytes, limits);
        if (!thumbnail.isNull()) {
            show_pdf_image(thumbnail);
            return true;
        }
    } catch (const std::exception& e) {
        console::print(console::Category::Library, "PDF preview error: ", e.what());
        show_pdf_fallback(title, shown_reason(e));
        return false;
    }
    show_pdf_fallback(title);
    return false;
}

void DocumentPreviewWidget::show_pdf_image(const QImage& thumbnail) {
    content_->clear();
    content_->setPixmap(QPixmap::fromImage(thumbnail));
    content_->setAlignment(Qt::AlignCenter);
    style_content(QStringLiteral("padding: @spacing_md; background: transparent; border: none;"));
}

void DocumentPreviewWidget::show_pdf_pending(const QString& title) {
    show_note(QStringLiteral("📄 %1\n\n[Rendering preview...]").arg(title));
}

QString DocumentPreviewWidget::shown_reason(const std::exception& error) {
    return thumbnail_failure_reason(error);
}

void DocumentPreviewWidget::show_pdf_fallback(const QString& title, const QString& reason) {
    QString text = QStringLiteral("📄 %1\n\n[PDF Preview Unavailable]").arg(title);
    // With an empty reason the note is just the title and the marker.
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    show_note(text);
}

void DocumentPreviewWidget::show_note(const QString& text) {
    content_->clear();
    // Plain text, so a "<" in the title shows as written, unlike the rich text of
    // show_text_preview.
    content_->setTextFormat(Qt::PlainText);
    content_->setText(text);
    content_->setAlignment(Qt::AlignCenter);
    style_content(
        QStringLiteral("color: @text_secondary; font-size: @size_body; padding: @spacing_md;"
                       " background: transparent; border: none;"));
}

}  // namespace kestrova
