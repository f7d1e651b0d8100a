// Generates multiple-choice and flashcard cards from one library document on a
// thread of its own: reads the document (the text of a PDF's pages), asks the AI
// service and stores the cards in the document's topic. It reports to the
// interface thread through queued signals and never touches widgets.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/ai/question_generator.h"

namespace kestrova {

class GUIDatabase;

class GenerationWorker : public QObject {
    Q_OBJECT
public:
    // `subject_name` (the library's selection) is the target when the card
    // names no subject.
    GenerationWorker(GUIDatabase& db, qint64 card_id, QString subject_name,
                     QObject* parent = nullptr);
    // Gives up a generation that is still running and waits for its thread.
    ~GenerationWorker() override;

    // Starts the work on a new thread; emits exactly one of finished and error.
    void start();
    bool is_running() const;
    // Blocks until the thread has ended.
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
    GUIDatabase& db_;
    qint64 card_id_;
    QString subject_name_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova
