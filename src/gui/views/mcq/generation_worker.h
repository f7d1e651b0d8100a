// Generates practice questions from one source text on a thread of its own with a
// new question generator, and reports to the thread that owns the worker through
// queued signals. Unlike the library's worker it reads and stores nothing.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <string>

#include "core/ai/question_generator.h"

namespace kestrova::mcq {

class GenerationWorker : public QObject {
    Q_OBJECT
public:
    // `api_key`: the configured key; when empty the generator falls back to the
    // environment.
    GenerationWorker(QString source_text, std::string api_key, QObject* parent = nullptr);
    // Waits for a generation that is still running.
    ~GenerationWorker() override;

    // Starts the work on a new thread; emits exactly one of finished and error.
    void start();
    bool is_running() const;
    void wait();
    // Asks a running request to stop; the run then ends with an error.
    void cancel();

    // The work itself, blocking, on the calling thread.
    void run();

Q_SIGNALS:
    void finished(const nlohmann::ordered_json& result);
    void error(const QString& message);
    void status(const QString& text);

private:
    const QString source_text_;
    const std::string api_key_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova::mcq
