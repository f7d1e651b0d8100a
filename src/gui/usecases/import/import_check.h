// The checks every chosen file passes before it is stored, the same for each file
// of a batch: it can be read, it is not too large, and it is what its type says.
// A refused file comes back with the reason the user is shown.
#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "gui/usecases/import/import_request.h"

namespace kestrova {

// Study texts and question files above this are refused before they are read: a
// whole textbook as plain text is a few megabytes, and a larger file is almost
// always something else (a log, a data dump) that would slow every screen showing it.
inline constexpr qint64 MAX_TEXT_FILE_BYTES = qint64{10} << 20;

// Throws kestrova::Error when the file is larger than MAX_TEXT_FILE_BYTES.
void check_text_file_size(const QString& path);

// "notes.pdf is protected by a password; remove the protection and import it again"
QString password_reason(const QString& path);

struct ImportCheck {
    std::string content;            // the card's content when accepted (and kept)
    QString reason;                 // why the file is refused; empty when accepted
    std::optional<CheckedPdf> pdf;  // an accepted PDF's figures
    bool accepted() const { return reason.isEmpty(); }
};

struct PdfCheckOptions {
    // Draw the first page for the library's preview, from the same opening.
    bool draw_thumbnail = true;
    // Encode the card's content; a check that only decides leaves it empty.
    bool keep_content = true;
    // Stops the drawing (set from another thread).
    const std::atomic<bool>* stop = nullptr;
};

// Reads and checks one file of `card_type` ("study_text", "mcq" or "pdf"). A PDF
// is opened once, and not at all when the entry carries the figures of a check of
// the same bytes; its first page is drawn under the default page limits.
ImportCheck check_import_file(const ImportFileEntry& entry, const QString& card_type,
                              const PdfCheckOptions& options = {});

}  // namespace kestrova
