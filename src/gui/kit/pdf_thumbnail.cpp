/*
 * Draws a PDF's first page as a thumbnail and decides which failures carry a message worth
 * showing.
 */
#include "gui/kit/pdf_thumbnail.h"

#include <algorithm>

#include "pdf/document.h"

namespace kestrova {

QImage draw_first_page_thumbnail(const pdf::Document& document) {
    if (document.page_count() == 0) return {};
    const QSizeF page = document.page_size(0);
    // A 600 x 900 page gives min(0.5, 0.2, 1.5) = 0.2, so the height limits it to 120 x 180.
    const double scale = std::min({300.0 / page.width(), 180.0 / page.height(), 1.5});
    return document.render_page(0, scale);
}

QString thumbnail_failure_reason(const std::exception& error) {
    if (dynamic_cast<const pdf::PageTooLarge*>(&error) ||
        dynamic_cast<const pdf::PasswordRequired*>(&error) ||
        dynamic_cast<const pdf::Stopped*>(&error)) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace kestrova
