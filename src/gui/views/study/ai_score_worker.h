// Scores one study session's recall on a thread of its own: runs the blocking
// score_recall against the session's material and reports back on the thread
// that owns the worker (the interface thread). It never touches widgets.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>
#include <memory>

#include "core/ai/recall_score_result.h"

namespace kestrova {

class AIScoreWorker : public QObject {
    Q_OBJECT
public:
    AIScoreWorker(QString study_material, QString user_recall, QString card_title,
                  double focus_penalty_percent = 0.0, QObject* parent = nullptr);
    // Gives up a scoring that is still running and waits for its thread.
    ~AIScoreWorker() override;

    // Starts the scoring on a new thread; each run emits exactly one of finished
    // and error, on the worker's own thread. Does nothing while a run is going on.
    void start();
    bool is_running() const;
    // Blocks until the thread has ended; its signal is then waiting in the event queue.
    void wait();
    // Asks a running request to stop; the run then ends with an error.
    void cancel();
    // Deletes the worker once its thread has ended (at once when none runs). Its
    // answer may arrive before the thread ends, so the answer cannot be the cue.
    void delete_when_done();

Q_SIGNALS:
    void finished(const kestrova::RecallScoreResult& result);
    void error(const QString& message);

private:
    void run();

    // Fixed before the thread starts and only read by it.
    const QString study_material_;
    const QString user_recall_;
    const QString card_title_;
    const double focus_penalty_percent_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova

Q_DECLARE_METATYPE(kestrova::RecallScoreResult)
