// The library's preview of the selected document: the start of a text, or a
// thumbnail of a PDF's first page.
#pragma once

#include <exception>

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <atomic>

#include "gui/kit/themed.h"
#include "pdf/document.h"

class QLabel;
class QScrollArea;

namespace kestrova {

class DocumentPreviewWidget : public QFrame, public Themed {
    Q_OBJECT
public:
    // Texts longer than this many characters are cut and marked with "...".
    static constexpr int MAX_PREVIEW_CHARS = 500;

    explicit DocumentPreviewWidget(QWidget* parent = nullptr);

    // No document: the "SELECT_DOCUMENT_FOR_PREVIEW" hint.
    void show_empty();

    // The first characters of the text, under the title in bold when there is one.
    void show_text_preview(const QString& text, const QString& title = QString());

    // A thumbnail of the first page; true when it is shown. A document without pages
    // or one that cannot be read (or whose first page is over `limits`) shows a
    // fallback note instead and gives false.
    bool show_pdf_preview(const QByteArray& pdf_bytes, const QString& title = QString(),
                          const pdf::PageLimits& limits = {});

    // The first page drawn to fit the preview. Throws kestrova::Error (a
    // pdf::PageTooLarge when over `limits`, pdf::Stopped when `stop` is set) and
    // a null image for a document without pages.
    static QImage render_thumbnail(const QByteArray& pdf_bytes, const pdf::PageLimits& limits,
                                   const std::atomic<bool>* stop = nullptr);

    void show_pdf_image(const QImage& thumbnail);
    // While the thumbnail is drawn elsewhere.
    void show_pdf_pending(const QString& title);
    // The title with "[PDF Preview Unavailable]" and, when given, the reason.
    void show_pdf_fallback(const QString& title, const QString& reason = QString());
    // The reason worth showing under the fallback: our own refusals (a password, a
    // page too heavy to draw) say what to do; the reader's inner messages do not.
    static QString shown_reason(const std::exception& error);

    // The label that shows the text or the thumbnail.
    QLabel* content_label() const { return content_; }

    // The panel and what it shows, from the active palette.
    void update_theme() override;

    static constexpr int FULL_HEIGHT = 280;
    static constexpr int SMALLEST_HEIGHT = 140;
    QSize sizeHint() const override;

private:
    void show_note(const QString& text);
    // Sets the content's sheet, written with palette tokens, and keeps it for the
    // next theme update.
    void style_content(const QString& sheet);

    QScrollArea* scroll_;
    QLabel* content_;
    QString content_sheet_;
};

}  // namespace kestrova
