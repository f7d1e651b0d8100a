// Counts the pages of library PDFs, one document after the other: blocking work for
// a BackgroundJob, so that a document list appears at once and its page counts
// follow (counting means reading the card's whole file, decoding it and opening it).
#pragma once

#include <QByteArray>
#include <cstddef>
#include <vector>

#include "gui/kit/background_job.h"

namespace kestrova {

class GUIDatabase;

struct PageCount {
    qint64 card_id = 0;
    int pages = 0;  // 0 for a document that cannot be read or is no longer a PDF
};

// Pages of a PDF's bytes; 0, with a warning, when they are not a readable PDF.
int count_pdf_pages(const QByteArray& bytes);

// Keeps a counted PDF's pages with its card, so that its next listings need not
// open it; a failure to keep it is only logged.
void keep_page_count(GUIDatabase& db, qint64 card_id, int pages);

// Reports each card's count in order (and keeps it with the card); once `stop` is set the documents
// not begun are skipped. Answers how many were counted.
std::size_t count_library_pages(GUIDatabase& db, const std::vector<qint64>& card_ids,
                                const JobStop& stop, const JobProgress<PageCount>& counted);

}  // namespace kestrova
