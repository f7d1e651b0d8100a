// Stores what the import dialog returned: one card per file in the topic
// "Documents" of the subject, in the dialog's order.
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "gui/kit/background_job.h"
#include "gui/usecases/import/import_request.h"

namespace kestrova {

class GUIDatabase;

inline const std::string DOCUMENTS_TOPIC = "Documents";

// What a batch did, file by file, so that nobody has to guess which files went in.
struct ImportReport {
    std::vector<QString> imported;                     // paths, in order
    std::vector<std::pair<QString, QString>> refused;  // path and reason
    // The stored PDFs' cards with what their check learnt, in order.
    std::vector<std::pair<qint64, CheckedPdf>> pdfs;
};

// Makes sure the topic exists (its failure is thrown: nothing was stored), then
// checks and stores the files one by one. A file that fails its check or cannot be
// stored is reported and the batch goes on. Bytes kept from the preview are let go
// once encoded, so a large PDF is not held twice while it is stored. A PDF whose
// bytes are those the dialog checked is not opened again; one that changed since
// is checked anew (on the calling thread, without drawing its first page).
// Blocking work for a BackgroundJob: once `stop` is set the files not begun are
// skipped (and nothing reports them).
ImportReport import_documents(GUIDatabase& db, const std::string& subject_name,
                              ImportDialogData data, const JobStop& stop = JobStop());

// "file — reason" per refused file, one per line.
QString refused_files_text(const std::vector<std::pair<QString, QString>>& refused);

}  // namespace kestrova
