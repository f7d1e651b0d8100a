/*
 * Reads one question file on its own QThread. start launches run, which emits finished with the
 * parsed list or error with the exception text. The destructor joins the thread first.
 */
#include "gui/views/mcq/question_file_worker.h"

#include <filesystem>

namespace kestrova::mcq {

QuestionFileWorker::QuestionFileWorker(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    // Registration lets the list travel through a queued signal across threads.
    qRegisterMetaType<QuestionList>("kestrova::QuestionList");
}

QuestionFileWorker::~QuestionFileWorker() { wait(); }

void QuestionFileWorker::start() {
    if (is_running()) return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

bool QuestionFileWorker::is_running() const { return thread_ && thread_->isRunning(); }

void QuestionFileWorker::wait() {
    if (thread_) thread_->wait();
}

void QuestionFileWorker::run() {
    try {
        Q_EMIT finished(read_question_file(std::filesystem::path(path_.toStdU16String())));
    } catch (const std::exception& e) {
        Q_EMIT error(QString::fromUtf8(e.what()));
    }
}

}  // namespace kestrova::mcq
