/*
 * Checks each file of a batch for the import dialog: the first file is read for a preview matching
 * the card type, then every file is checked in turn. Each file's refusal reason and PDF findings
 * go to its own index.
 */
#include "gui/usecases/import/import_batch_check.h"

#include <QFileInfo>

#include "gui/usecases/import/import_check.h"

namespace kestrova {

ImportBatchCheck check_import_batch(const std::vector<ImportFileEntry>& files,
                                    const QString& card_type, const JobStop& stop,
                                    const JobProgress<QString>& status) {
    ImportBatchCheck check;
    // Sized to the file list up front, so a stop part-way leaves empty entries for the files not
    // checked.
    check.reasons.assign(files.size(), QString());
    check.pdfs.assign(files.size(), std::nullopt);
    const bool pdf = card_type == QLatin1String("pdf");
    // No preview when there are no files or the first one is missing.
    if (!files.empty() && QFileInfo::exists(files.front().path)) {
        status(QStringLiteral("Reading %1...").arg(QFileInfo(files.front().path).fileName()));
        if (pdf) {
            QByteArray bytes;
            check.preview = pdf_import_preview(files.front().path, bytes, &stop.flag());
            // The first file's bytes are kept and handed to its check below, so it is not read
            // twice.
            if (!bytes.isEmpty()) check.first_bytes = std::move(bytes);
        } else if (card_type == QLatin1String("mcq")) {
            check.preview = mcq_import_preview(files.front().path);
        } else {
            check.preview = text_import_preview(files.front().path);
        }
    }
    for (std::size_t i = 0; i < files.size() && !stop.requested(); ++i) {
        if (files.size() > 1) {
            status(QStringLiteral("Checking file %1 of %2...").arg(i + 1).arg(files.size()));
        }
        ImportFileEntry entry = files[i];
        if (i == 0) entry.bytes = check.first_bytes;
        // A PDF whose first pages cannot be read is refused too: the check only
        // opens the file, the preview has read it. Its first page is not drawn.
        const bool unreadable_first = i == 0 && pdf && !check.preview.importable;
        ImportCheck checked = check_import_file(
            entry, card_type,
            {.draw_thumbnail = !unreadable_first, .keep_content = false, .stop = &stop.flag()});
        check.reasons[i] = checked.reason;
        check.pdfs[i] = std::move(checked.pdf);
        // When the check accepted a first PDF that the preview could not read, the preview's text,
        // minus its prefix, becomes the reason and the PDF's findings are dropped.
        if (unreadable_first && check.reasons[0].isEmpty()) {
            check.reasons[0] =
                QString(check.preview.text).remove(QStringLiteral("Error reading PDF: "));
            check.pdfs[0].reset();
        }
    }
    return check;
}

}  // namespace kestrova
