/*
 * Opens an in-memory PDF through pdf::Document and lays out, in one vertical layout, a heading
 * label and a rendered image label for each page in the chosen range. load_pdf and set_zoom both
 * rebuild every page through render_pages, which empties the layout first. An exception while
 * opening or rendering replaces the pages with a danger-coloured error label and drops the
 * document, so has_document turns false.
 */
#include "gui/pdf_viewer/pdf_page_widget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/kit/widgets/themed_sheet.h"
#include "gui/pdf_viewer/pdf_support.h"
#include "pdf/document.h"

namespace kestrova {

PDFPageWidget::PDFPageWidget(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
}

PDFPageWidget::~PDFPageWidget() = default;

bool PDFPageWidget::load_pdf(const QByteArray& pdf_bytes, int start_page,
                             std::optional<int> end_page) {
    cleanup();
    // With the flag false, every load fails with this label before the bytes are read.
    if constexpr (!PDF_SUPPORT_AVAILABLE) {
        show_error(QStringLiteral("PDF support not available"));
        return false;
    }
    try {
        document_ = std::make_unique<pdf::Document>(pdf_bytes);
        total_pages_ = document_->page_count();
        // end_page is capped but not raised to start_page: with 10 pages, start 12 and end 5 give
        // a range of 10..5, which renders nothing yet returns true.
        start_page_ = std::clamp(start_page, 0, total_pages_);
        end_page_ = std::min(end_page.value_or(total_pages_), total_pages_);
        render_pages();
        return true;
    } catch (const std::exception& e) {
        show_error(QStringLiteral("Error loading PDF: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void PDFPageWidget::set_zoom(double level) {
    if (!std::isfinite(level)) return;
    // Non-finite input is ignored outright; 3.2 becomes 3.0. The level is kept without a document
    // and applies at the next load.
    zoom_level_ = std::clamp(level, MIN_ZOOM, MAX_ZOOM);
    if (!document_) return;
    try {
        render_pages();
    } catch (const std::exception& e) {
        show_error(QStringLiteral("Error loading PDF: ") + QString::fromUtf8(e.what()));
    }
}

void PDFPageWidget::zoom_in() { set_zoom(zoom_level_ + ZOOM_STEP); }

void PDFPageWidget::zoom_out() { set_zoom(zoom_level_ - ZOOM_STEP); }

// Truncates, which is exact for multiples of 0.25: 1.25 gives 125.
int PDFPageWidget::get_zoom_percent() const { return static_cast<int>(zoom_level_ * 100); }

void PDFPageWidget::cleanup() {
    document_.reset();
    total_pages_ = 0;
    start_page_ = 0;
    end_page_ = 0;
    clear_pages();
}

void PDFPageWidget::render_pages() {
    clear_pages();
    // Zoom 1.5 gives 1.8 pixels per point.
    const double scale = zoom_level_ * RENDER_SCALE;
    const QString heading_sheet = themed_sheet(QStringLiteral(
        "color: @text_dim; font-size: @size_body; background: transparent; border: none;"));
    const QString page_sheet =
        themed_sheet(QStringLiteral("background-color: @surface_1; border-radius: @radius_sm;"));
    for (int index = start_page_; index < end_page_; ++index) {
        auto* heading =
            new QLabel(QStringLiteral("— Page %1 of %2 —").arg(index + 1).arg(total_pages_), this);
        heading->setAlignment(Qt::AlignCenter);
        heading->setStyleSheet(heading_sheet);
        layout_->addWidget(heading);

        auto* page = new QLabel(this);
        // A page too large to draw at this zoom is drawn as large as the reader
        // allows: zooming in never costs the document, and zooming out still works.
        const double page_scale = std::min(scale, document_->largest_scale(index));
        page->setPixmap(QPixmap::fromImage(document_->render_page(index, page_scale)));
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet(page_sheet);
        layout_->addWidget(page);
    }
    // The trailing stretch keeps pages packed at the top; clear_pages removes it with the rest.
    layout_->addStretch();
}

void PDFPageWidget::clear_pages() {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        // Stretch items have no widget, and deleting the null pointer does nothing.
        delete item->widget();
        delete item;
    }
}

void PDFPageWidget::show_error(const QString& text) {
    // Dropping the document here means a later set_zoom does not try to render the failed document
    // again.
    document_.reset();
    clear_pages();
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setStyleSheet(themed_sheet(QStringLiteral("color: @danger;")));
    layout_->addWidget(label);
}

}  // namespace kestrova
