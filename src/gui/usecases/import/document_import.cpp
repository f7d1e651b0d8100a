/*
 * Stores the dialog's files as cards under the subject's documents topic, checking each file again
 * first, and formats the list of refused files. Each file that the loop reaches lands either in
 * the report's imported list or in its refused list; a stored PDF also gets its page count kept
 * and its check passed on in the report.
 */
#include "gui/usecases/import/document_import.h"

#include <QFileInfo>
#include <QStringList>

#include "gui/db/gui_database.h"
#include "gui/usecases/import/import_check.h"
#include "gui/usecases/library/pdf_page_counts.h"

namespace kestrova {

ImportReport import_documents(GUIDatabase& db, const std::string& subject_name,
                              ImportDialogData data, const JobStop& stop) {
    // Done before the loop, so if it throws no card has been stored.
    db.create_topic(subject_name, DOCUMENTS_TOPIC);
    const std::string card_type = data.card_type.toStdString();
    ImportReport report;
    for (ImportFileEntry& entry : data.files) {
        if (stop.requested()) break;
        // Checked again here: the file may have changed since the dialog looked.
        ImportCheck check = check_import_file(entry, data.card_type, {.draw_thumbnail = false});
        // The bytes are dropped once checked, so a large PDF is not held alongside its encoded
        // content.
        entry.bytes.reset();
        if (!check.accepted()) {
            report.refused.emplace_back(entry.path, check.reason);
            continue;
        }
        try {
            // A failure here refuses only this file; a PDF joins the report only after its card
            // exists.
            const qint64 card_id = db.create_card(
                subject_name, DOCUMENTS_TOPIC, entry.title.toStdString(), check.content, card_type);
            report.imported.push_back(entry.path);
            if (check.pdf) {
                keep_page_count(db, card_id, check.pdf->page_count);
                report.pdfs.emplace_back(card_id, std::move(*check.pdf));
            }
        } catch (const std::exception& e) {
            report.refused.emplace_back(
                entry.path, QStringLiteral("could not be stored: ") + QString::fromUtf8(e.what()));
        }
    }
    return report;
}

QString refused_files_text(const std::vector<std::pair<QString, QString>>& refused) {
    QStringList lines;
    for (const auto& [path, reason] : refused) {
        // Only the file name is shown, not the full path.
        lines << QStringLiteral("%1 — %2").arg(QFileInfo(path).fileName(), reason);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kestrova
