/*
 * Wraps the full-limit thumbnail render as work for a BackgroundJob. An exception becomes the
 * shown failure reason in the result rather than escaping the job, and the card id goes back with
 * either outcome.
 */
#include "gui/views/library/thumbnail_drawing.h"

#include "gui/kit/widgets/document_preview_widget.h"
#include "pdf/document.h"

namespace kestrova {

DrawnThumbnail draw_thumbnail(qint64 card_id, const QByteArray& pdf_bytes, const JobStop& stop) {
    try {
        return {card_id,
                DocumentPreviewWidget::render_thumbnail(pdf_bytes, pdf::PageLimits{}, &stop.flag()),
                {}};
    } catch (const std::exception& e) {
        return {card_id, {}, DocumentPreviewWidget::shown_reason(e)};
    }
}

}  // namespace kestrova
