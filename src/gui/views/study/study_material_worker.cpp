/*
 * Collects the text of a list of documents and reports it through the finished signal, either on a
 * thread of its own through start or inline through build. start wraps build in a QThread, and
 * cancel sets an atomic flag that build checks before each document and each page. The destructor
 * cancels and then joins, so the thread never outlives the object its lambda captures. The flag is
 * shared between the calling thread and the worker; sources_ and limit_ are only read.
 */
#include "gui/views/study/study_material_worker.h"

#include "core/console.h"
#include "gui/documents/document_content.h"
#include "gui/views/study/session_arithmetic.h"
#include "pdf/document.h"

namespace kestrova {

StudyMaterialWorker::StudyMaterialWorker(std::vector<StudyMaterialSource> sources,
                                         std::optional<std::int64_t> limit, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), limit_(limit) {}

StudyMaterialWorker::~StudyMaterialWorker() {
    cancel();
    wait();
}

void StudyMaterialWorker::start() {
    // A second start while the thread runs is ignored; once that thread has finished, reset
    // deletes it and puts the new one in its place.
    if (is_running()) return;
    thread_.reset(QThread::create([this] {
        QString material = build();
        if (!cancelled_) Q_EMIT finished(material);
    }));
    thread_->start();
}

bool StudyMaterialWorker::is_running() const { return thread_ && thread_->isRunning(); }

void StudyMaterialWorker::wait() {
    if (thread_) thread_->wait();
}

QString StudyMaterialWorker::build() {
    QString material;
    std::int64_t chars = 0;
    const auto append = [&](const QString& piece) {
        material += piece;
        chars += study::char_count(piece);
    };
    // Text beyond the limit is cut anyway, so reading stops once it is reached.
    const auto full = [&] { return limit_ && chars >= *limit_; };
    for (const StudyMaterialSource& source : sources_) {
        // The limit is checked before each document and page, so the text can overshoot by one
        // piece and the cut at the end trims it. With a limit of 100, a first text of 80
        // characters and a second of 50, the loop stops at 130 and 100 are kept.
        if (cancelled_ || full()) break;
        if (source.card_type != "pdf") {
            append(QString::fromStdString(source.content));
            continue;
        }
        try {
            // A PDF that throws partway through keeps the pages already appended.
            const pdf::Document document(pdf_card_bytes(source.content));
            const int pages = document.page_count();
            for (int page = 0; page < pages && !cancelled_ && !full(); ++page) {
                append(QString::fromStdString(document.page_text(page)));
            }
        } catch (const std::exception& e) {
            // The reading screen shows the broken PDF's error; the rest still counts.
            console::print(console::Category::Study, "Error extracting PDF text: ", e.what());
        }
    }
    // A cancelled run gives nothing, not a partial text.
    if (cancelled_) return {};
    return limit_ ? study::first_chars(material, *limit_) : material;
}

}  // namespace kestrova
