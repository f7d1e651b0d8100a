/*
 * Counts the pages of library PDF cards one at a time, stores each positive count with its card
 * and reports every card to the progress callback. Failures while reading, counting or storing are
 * logged and the loop moves on, with the card reported as 0 pages.
 */
#include "gui/usecases/library/pdf_page_counts.h"

#include <QLoggingCategory>

#include "gui/db/gui_database.h"
#include "gui/documents/document_content.h"
#include "pdf/document.h"

Q_LOGGING_CATEGORY(lcPageCount, "kestrova.gui.library.pages", QtInfoMsg)

namespace kestrova {

int count_pdf_pages(const QByteArray& bytes) {
    try {
        return pdf::Document(bytes).page_count();
    } catch (const std::exception& e) {
        qCWarning(lcPageCount) << "Counting the pages of a PDF failed:" << e.what();
        // 0 doubles as "not readable" for the caller.
        return 0;
    }
}

void keep_page_count(GUIDatabase& db, qint64 card_id, int pages) {
    try {
        db.set_page_count(card_id, pages);
    } catch (const std::exception& e) {
        // Counted again at the next listing.
        qCWarning(lcPageCount) << "Keeping a PDF's page count failed:" << e.what();
    }
}

std::size_t count_library_pages(GUIDatabase& db, const std::vector<qint64>& card_ids,
                                const JobStop& stop, const JobProgress<PageCount>& counted) {
    std::size_t done = 0;
    for (const qint64 card_id : card_ids) {
        // Checked only between cards, so a card already begun is finished and reported.
        if (stop.requested()) break;
        int pages = 0;
        try {
            const std::optional<Card> card = db.get_card(card_id);
            // A missing card or one no longer a PDF is reported with 0 pages.
            if (card && card->card_type == "pdf") {
                pages = count_pdf_pages(pdf_card_bytes(card->content));
                // Only positive counts are stored, so a failed count is never kept as the card's
                // page count.
                if (pages > 0) keep_page_count(db, card_id, pages);
            }
        } catch (const std::exception& e) {
            qCWarning(lcPageCount) << "Reading a PDF to count its pages failed:" << e.what();
        }
        // Reported whether the count succeeded or not, so `done` counts every card begun,
        // including those that failed.
        counted(PageCount{card_id, pages});
        ++done;
    }
    return done;
}

}  // namespace kestrova
