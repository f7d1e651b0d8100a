// Reads and parses one question file on a thread of its own, so that a large file
// never freezes the interface. Reports to the thread that owns the worker through
// queued signals and never touches widgets.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>
#include <memory>

#include "core/questions/practice_question.h"

namespace kestrova::mcq {

class QuestionFileWorker : public QObject {
    Q_OBJECT
public:
    explicit QuestionFileWorker(QString path, QObject* parent = nullptr);
    // Waits for a reading that is still running.
    ~QuestionFileWorker() override;

    // Starts the reading on a new thread; emits exactly one of finished and error.
    void start();
    bool is_running() const;
    void wait();

    const QString& path() const { return path_; }

    // The work itself, blocking, on the calling thread.
    void run();

Q_SIGNALS:
    // The usable questions of the file, possibly none.
    void finished(const kestrova::QuestionList& questions);
    void error(const QString& message);

private:
    const QString path_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace kestrova::mcq

Q_DECLARE_METATYPE(kestrova::QuestionList)
