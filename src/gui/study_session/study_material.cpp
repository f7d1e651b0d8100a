/*
 * Joins the session documents' texts in order into one string, a PDF contributing the text of each
 * page in turn, and cuts the result to the character limit. The stop request and the limit are
 * both checked before each document and before each page, so a long PDF can be left part-way
 * through once either holds.
 */
#include "gui/study_session/study_material.h"

#include "core/console.h"
#include "gui/documents/document_content.h"
#include "gui/kit/background_job.h"
#include "gui/study_session/session_arithmetic.h"
#include "pdf/document.h"

namespace kestrova {

QString build_study_material(const std::vector<SessionDocument>& documents,
                             std::optional<std::int64_t> limit, const JobStop& stop) {
    QString material;
    // Counted in code points with char_count, the same unit first_chars cuts by, so the early stop
    // and the final cut agree.
    std::int64_t chars = 0;
    const auto append = [&](const QString& piece) {
        material += piece;
        chars += study::char_count(piece);
    };
    // Text beyond the limit is cut anyway, so reading stops once it is reached.
    const auto full = [&] { return limit && chars >= *limit; };
    for (const SessionDocument& document : documents) {
        if (stop.requested() || full()) break;
        // Any type but "pdf" is taken as plain text; a PDF's content is turned into bytes by
        // pdf_card_bytes before it is opened.
        if (document.listing.card_type != "pdf") {
            append(QString::fromStdString(document.content));
            continue;
        }
        try {
            const pdf::Document pdf(pdf_card_bytes(document.content));
            const int pages = pdf.page_count();
            for (int page = 0; page < pages && !stop.requested() && !full(); ++page) {
                append(QString::fromStdString(pdf.page_text(page)));
            }
        } catch (const std::exception& e) {
            // The reading screen shows the broken PDF's error; the rest still counts.
            console::print(console::Category::Study, "Error extracting PDF text: ", e.what());
        }
    }
    // A stopped build returns empty rather than the part read so far.
    if (stop.requested()) return {};
    // The last piece may overshoot the limit: with a limit of 100 and pieces of 80 and 50
    // characters, chars reaches 130 and the text is cut back to 100.
    return limit ? study::first_chars(material, *limit) : material;
}

}  // namespace kestrova
