/*
 * Runs the import checks for a list of files on its own QThread. It first previews the first file
 * according to the card type, then checks each file and fills reasons_ index for index. Progress
 * goes out through status and the end through finished, both emitted from the worker thread. The
 * destructor cancels and then waits, so the thread never outlives the object.
 */
#include "gui/dialogs/import/import_check_worker.h"

#include <QFileInfo>

#include "gui/dialogs/import/import_check.h"

namespace kestrova {

ImportCheckWorker::ImportCheckWorker(std::vector<ImportFileEntry> files, QString card_type,
                                     QObject* parent)
    : QObject(parent), files_(std::move(files)), card_type_(std::move(card_type)) {}

ImportCheckWorker::~ImportCheckWorker() {
    cancel();
    wait();
}

void ImportCheckWorker::start() {
    // A call while a run is active is ignored; a finished worker can start again, which replaces
    // its thread.
    if (is_running()) return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

bool ImportCheckWorker::is_running() const { return thread_ && thread_->isRunning(); }

void ImportCheckWorker::wait() {
    if (thread_) thread_->wait();
}

void ImportCheckWorker::run() {
    // Sized first so that every file has an entry even if a cancel stops the loop early; an empty
    // entry counts as no refusal.
    reasons_.assign(files_.size(), QString());
    if (!files_.empty() && QFileInfo::exists(files_.front().path)) {
        Q_EMIT status(
            QStringLiteral("Reading %1...").arg(QFileInfo(files_.front().path).fileName()));
        if (card_type_ == QLatin1String("pdf")) {
            QByteArray bytes;
            // The preview also watches cancelled_. Any bytes it read are kept and handed to the
            // first file's check below.
            preview_ = pdf_import_preview(files_.front().path, bytes, &cancelled_);
            if (!bytes.isEmpty()) first_bytes_ = std::move(bytes);
        } else if (card_type_ == QLatin1String("mcq")) {
            preview_ = mcq_import_preview(files_.front().path);
        } else {
            preview_ = text_import_preview(files_.front().path);
        }
    }
    // A cancel stops the checks between files, but finished is still emitted.
    for (std::size_t i = 0; i < files_.size() && !cancelled_; ++i) {
        if (files_.size() > 1) {
            Q_EMIT status(
                QStringLiteral("Checking file %1 of %2...").arg(i + 1).arg(files_.size()));
        }
        ImportFileEntry entry = files_[i];
        if (i == 0) entry.bytes = first_bytes_;
        reasons_[i] = check_import_file(entry, card_type_).reason;
        // A PDF whose first pages cannot be read is refused too: the check only
        // opens the file, the preview has read it.
        if (i == 0 && reasons_[0].isEmpty() && card_type_ == QLatin1String("pdf") &&
            !preview_.importable) {
            // The preview's text, minus its "Error reading PDF: " prefix, becomes the first file's
            // reason.
            reasons_[0] = QString(preview_.text).remove(QStringLiteral("Error reading PDF: "));
        }
    }
    Q_EMIT finished();
}

}  // namespace kestrova
