// Previews the first chosen file and checks every chosen file on a thread of its
// own, so that a file built to take minutes (a PDF page unpacking to hundreds of
// megabytes) never holds the interface. Reports through queued signals and never
// touches widgets; the results are read once `finished` has come.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "gui/dialogs/import_document_dialog.h"
#include "gui/dialogs/import_preview.h"

namespace kestrova {

class ImportCheckWorker : public QObject {
    Q_OBJECT
public:
    ImportCheckWorker(std::vector<ImportFileEntry> files, QString card_type,
                      QObject* parent = nullptr);
    // Stops the work and waits for it (MuPDF stops within a few milliseconds).
    ~ImportCheckWorker() override;

    void start();
    // The file being read stops at its next check; `finished` still follows.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    bool is_running() const;
    void wait();

    // The work itself, blocking, on the calling thread.
    void run();

    const ImportPreview& preview() const { return preview_; }
    // The first file's bytes when it is a PDF (so that the import does not read it again).
    const std::optional<QByteArray>& first_bytes() const { return first_bytes_; }
    // Per file, in order: why it is refused, empty when it can be imported.
    const std::vector<QString>& reasons() const { return reasons_; }

Q_SIGNALS:
    void status(const QString& text);
    void finished();

private:
    std::vector<ImportFileEntry> files_;
    QString card_type_;
    std::atomic<bool> cancelled_ = false;
    ImportPreview preview_;
    std::optional<QByteArray> first_bytes_;
    std::vector<QString> reasons_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova
