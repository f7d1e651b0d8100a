// What the user asked to import: the chosen files of one document type, as the
// import dialog hands them to the import.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "gui/usecases/import/checked_pdf.h"

namespace kestrova {

struct ImportFileEntry {
    QString path;
    QString title;
    // The bytes read for the preview (first file of a PDF import only), so that
    // the import does not read the file a second time.
    std::optional<QByteArray> bytes;
    // What the dialog's check learnt of an accepted PDF, for the import and the
    // library's preview.
    std::optional<CheckedPdf> checked_pdf;
};

struct ImportDialogData {
    std::vector<ImportFileEntry> files;  // in the file dialog's order
    QString card_type;                   // "study_text", "mcq" or "pdf"
};

}  // namespace kestrova
