/*
 * Runs one thumbnail render on a QThread it owns and reports through finished or error. cancelled_
 * is handed to the render, so cancel can stop it mid-page. The destructor cancels and then waits,
 * so the thread never outlives the bytes and flag it reads.
 */
#include "gui/views/library/thumbnail_worker.h"

#include "gui/kit/widgets/document_preview_widget.h"

namespace kestrova {

ThumbnailWorker::ThumbnailWorker(qint64 card_id, QByteArray pdf_bytes, QObject* parent)
    : QObject(parent), card_id_(card_id), bytes_(std::move(pdf_bytes)) {}

ThumbnailWorker::~ThumbnailWorker() {
    cancel();
    wait();
}

void ThumbnailWorker::start() {
    // A second start while the thread runs is ignored. Once the thread has ended, start replaces
    // it with a new one.
    if (is_running()) return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

bool ThumbnailWorker::is_running() const { return thread_ && thread_->isRunning(); }

void ThumbnailWorker::wait() {
    if (thread_) thread_->wait();
}

void ThumbnailWorker::run() {
    try {
        const QImage image =
            DocumentPreviewWidget::render_thumbnail(bytes_, pdf::PageLimits{}, &cancelled_);
        Q_EMIT finished(card_id_, image);
    } catch (const std::exception& e) {
        Q_EMIT error(card_id_, DocumentPreviewWidget::shown_reason(e));
    }
}

}  // namespace kestrova
