// Previews the first chosen file and checks every chosen file: blocking work for a
// BackgroundJob, so that a file built to take minutes (a PDF page unpacking to
// hundreds of megabytes) never holds the interface. Touches no widget.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "gui/kit/background_job.h"
#include "gui/usecases/import/import_preview.h"
#include "gui/usecases/import/import_request.h"

namespace kestrova {

struct ImportBatchCheck {
    ImportPreview preview;
    // The first file's bytes when it is a PDF (so that the import does not read it again).
    std::optional<QByteArray> first_bytes;
    // Per file, in order: why it is refused, empty when it can be imported.
    std::vector<QString> reasons;
    // Per file, in order: an accepted PDF's figures and first page.
    std::vector<std::optional<CheckedPdf>> pdfs;
};

// Each PDF is opened once here, its first page drawn for the library's preview.
// Reports what it is reading ("Reading notes.pdf...", "Checking file 2 of 3...").
// Once `stop` is set the file being read stops (a PDF's reader process is ended)
// and the files not begun are skipped.
ImportBatchCheck check_import_batch(const std::vector<ImportFileEntry>& files,
                                    const QString& card_type, const JobStop& stop,
                                    const JobProgress<QString>& status);

}  // namespace kestrova
