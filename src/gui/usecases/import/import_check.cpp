/*
 * Decides whether one chosen file can be imported, and turns every error thrown on the way into
 * the reason the user is shown. check_import_file picks the path by card type. A PDF goes through
 * check_pdf_file, which takes its bytes from the entry when the preview already read them. It
 * reuses the entry's CheckedPdf when the fingerprints match, and otherwise opens the document
 * through open_checked_pdf. Text and question files pass the size check and are read, and question
 * files are also parsed.
 */
#include "gui/usecases/import/import_check.h"

#include <QFileInfo>
#include <vector>

#include "core/error.h"
#include "core/questions/question_file.h"
#include "gui/documents/document_content.h"
#include "gui/kit/pdf_thumbnail.h"
#include "pdf/document.h"

namespace kestrova {

namespace {

// Divides by 1 << 20 (1,048,576) and keeps one decimal: 10,485,760 bytes gives "10.0".
QString size_in_mb(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1); }

// Opens the document, the one time the import does: its page count and, when
// asked, its first page for the library's preview come from this opening.
CheckedPdf open_checked_pdf(const QByteArray& bytes, const QString& path,
                            const PdfCheckOptions& options) {
    CheckedPdf checked;
    try {
        pdf::Document document(bytes);
        checked.page_count = document.page_count();
        // A zero-page document leaves through kestrova::Error, which the catch below does not
        // take, so check_import_file turns it into the refusal reason.
        if (checked.page_count == 0) throw Error("The PDF has no pages");
        if (options.draw_thumbnail) {
            // The flag is handed to the document only when one was given, and before the drawing
            // begins.
            if (options.stop) document.watch_stop_flag(*options.stop);
            // A page too heavy to draw is still imported: the preview says why.
            checked.thumbnail_drawn = true;
            try {
                checked.thumbnail = draw_first_page_thumbnail(document);
            } catch (const std::exception& e) {
                checked.thumbnail_failure = thumbnail_failure_reason(e);
            }
        }
    } catch (const pdf::PasswordRequired&) {
        // Only a password error is rewritten here, into the user-facing reason; any other
        // exception passes on unchanged.
        throw Error(password_reason(path).toStdString());
    }
    return checked;
}

ImportCheck check_pdf_file(const ImportFileEntry& entry, const PdfCheckOptions& options) {
    // Bytes the preview already read are reused, so the first file of a batch is read from disk
    // only once.
    const QByteArray bytes = entry.bytes ? *entry.bytes : read_file_bytes(entry.path);
    if (bytes.isEmpty()) throw Error("The file is empty");
    QByteArray fingerprint = pdf_fingerprint(bytes);
    ImportCheck check;
    // Figures from the dialog's check are trusted only for the same bytes; if the file changed
    // since, it is opened again.
    if (entry.checked_pdf && entry.checked_pdf->fingerprint == fingerprint) {
        check.pdf = entry.checked_pdf;
    } else {
        check.pdf = open_checked_pdf(bytes, entry.path, options);
        check.pdf->fingerprint = std::move(fingerprint);
    }
    // The content is encoded from the bytes whether the figures were reused or freshly found.
    if (options.keep_content) check.content = pdf_card_content(bytes);
    return check;
}

}  // namespace

void check_text_file_size(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && info.size() > MAX_TEXT_FILE_BYTES) {
        throw Error(QStringLiteral("The file is %1 MB; text files larger than %2 MB are not "
                                   "imported (split it into smaller parts)")
                        .arg(size_in_mb(info.size()), size_in_mb(MAX_TEXT_FILE_BYTES))
                        .toStdString());
    }
}

QString password_reason(const QString& path) {
    return QStringLiteral(
               "%1 is protected by a password; remove the protection and import it "
               "again")
        .arg(QFileInfo(path).fileName());
}

ImportCheck check_import_file(const ImportFileEntry& entry, const QString& card_type,
                              const PdfCheckOptions& options) {
    try {
        // PDFs never meet the text size limit.
        if (card_type == QLatin1String("pdf")) return check_pdf_file(entry, options);
        check_text_file_size(entry.path);
        std::string text = read_text_file(entry.path);
        // Parsed only for the exception it may throw; the parsed questions are discarded and the
        // raw text is kept as content.
        if (card_type == QLatin1String("mcq")) read_question_file_text(text);
        return {std::move(text), {}, {}};
    } catch (const std::exception& e) {
        // An exception derived from std::exception never leaves this function; its message becomes
        // the reason, with empty content and no PDF figures.
        return {{}, QString::fromUtf8(e.what()), {}};
    }
}

}  // namespace kestrova
