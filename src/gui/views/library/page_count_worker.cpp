/*
 * Counts PDF pages for a list of card ids on one worker thread, emitting counted once per id in
 * list order and finished at the end. cancel sets an atomic flag that run checks before each
 * document, so a cancelled run still ends with finished.
 */
#include "gui/views/library/page_count_worker.h"

#include <QLoggingCategory>

#include "gui/db/gui_database.h"
#include "gui/documents/document_content.h"
#include "pdf/document.h"

Q_LOGGING_CATEGORY(lcPageCount, "kestrova.gui.library.pages", QtInfoMsg)

namespace kestrova {

PageCountWorker::PageCountWorker(GUIDatabase& db, std::vector<qint64> card_ids, QObject* parent)
    : QObject(parent), db_(db), card_ids_(std::move(card_ids)) {}

PageCountWorker::~PageCountWorker() {
    cancel();
    // The flag stops the loop at the next id, and wait holds the destructor until the current
    // document is done.
    wait();
}

void PageCountWorker::start() {
    if (is_running()) return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

bool PageCountWorker::is_running() const { return thread_ && thread_->isRunning(); }

void PageCountWorker::wait() {
    if (thread_) thread_->wait();
}

int PageCountWorker::count_pages(const QByteArray& bytes) {
    try {
        return pdf::Document(bytes).page_count();
    } catch (const std::exception& e) {
        qCWarning(lcPageCount) << "Counting the pages of a PDF failed:" << e.what();
        // A failure is reported as 0 pages, so the list still gets one count for every card.
        return 0;
    }
}

void PageCountWorker::run() {
    for (const qint64 card_id : card_ids_) {
        if (cancelled_) break;
        int pages = 0;
        try {
            const std::optional<Card> card = db_.get_card(card_id);
            // A missing card or one that is not a PDF gets 0 without any file being opened.
            if (card && card->card_type == "pdf")
                pages = count_pages(pdf_card_bytes(card->content));
        } catch (const std::exception& e) {
            qCWarning(lcPageCount) << "Reading a PDF to count its pages failed:" << e.what();
        }
        Q_EMIT counted(card_id, pages);
    }
    Q_EMIT finished();
}

}  // namespace kestrova
