/*
 * Runs one AI question generation off the interface thread. start creates a QThread that calls
 * run. run emits status, then either finished with the generated set or error with a message.
 * cancel only raises the thread's interruption request. The destructor cancels and then joins, so
 * the thread never outlives the object its lambda captures.
 */
#include "gui/views/mcq/generation_worker.h"

namespace kestrova::mcq {

GenerationWorker::GenerationWorker(QString source_text, std::string api_key, QObject* parent)
    : QObject(parent), source_text_(std::move(source_text)), api_key_(std::move(api_key)) {}

// Closing the page must not wait for the AI service: the request is given up.
GenerationWorker::~GenerationWorker() {
    cancel();
    wait();
}

void GenerationWorker::cancel() {
    if (thread_) thread_->requestInterruption();
}

void GenerationWorker::start() {
    // A second start while running is ignored, since resetting thread_ here would destroy a
    // QThread that is still running.
    if (is_running()) return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

bool GenerationWorker::is_running() const { return thread_ && thread_->isRunning(); }

void GenerationWorker::wait() {
    if (thread_) thread_->wait();
}

void GenerationWorker::run() {
    try {
        Q_EMIT status(QStringLiteral("Analyzing text..."));
        const QuestionGenerator generator(api_key_);
        const GeneratedQuestionSet result =
            generator.generate_questions(source_text_.toStdString());
        if (result.is_object() && result.contains("error")) {
            const auto& message = result["error"];
            Q_EMIT error(QString::fromStdString(message.is_string() ? message.get<std::string>()
                                                                    : message.dump()));
            return;
        }
        Q_EMIT finished(result);
    } catch (const std::exception& e) {
        Q_EMIT error(QString::fromUtf8(e.what()));
    }
}

}  // namespace kestrova::mcq
