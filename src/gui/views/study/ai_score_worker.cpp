#include "gui/views/study/ai_score_worker.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/ai/ai_reviewer.h"

namespace kestrova {

AIScoreWorker::AIScoreWorker(QString study_material, QString user_recall, QString card_title,
                             double focus_penalty_percent, QObject* parent)
    : QObject(parent),
      study_material_(std::move(study_material)),
      user_recall_(std::move(user_recall)),
      card_title_(std::move(card_title)),
      focus_penalty_percent_(focus_penalty_percent) {
    // Listeners may connect with an explicit queued connection.
    qRegisterMetaType<RecallScoreResult>("kestrova::RecallScoreResult");
}

// Closing the owner must not wait for the AI service: the request is given up.
AIScoreWorker::~AIScoreWorker() {
    cancel();
    wait();
}

void AIScoreWorker::cancel() {
    if (thread_) thread_->requestInterruption();
}

void AIScoreWorker::start() {
    if (is_running()) return;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

void AIScoreWorker::delete_when_done() {
    // Connected before the check, so a thread ending in between is not missed;
    // a second deleteLater is harmless.
    if (thread_) connect(thread_.get(), &QThread::finished, this, &QObject::deleteLater);
    if (!is_running()) deleteLater();
}

bool AIScoreWorker::is_running() const { return thread_ && thread_->isRunning(); }

void AIScoreWorker::wait() {
    if (thread_) thread_->wait();
}

void AIScoreWorker::run() {
    // The signal is emitted on the thread that owns the worker, whatever connection
    // a listener chose; a worker deleted before then drops it unseen.
    try {
        RecallScoreResult result =
            score_recall(study_material_.toStdString(), user_recall_.toStdString(),
                         card_title_.toStdString(), std::nullopt, focus_penalty_percent_);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { Q_EMIT finished(result); },
            Qt::QueuedConnection);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        QMetaObject::invokeMethod(
            this, [this, message] { Q_EMIT error(message); }, Qt::QueuedConnection);
    } catch (...) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT error(QStringLiteral("Unknown scoring error")); },
            Qt::QueuedConnection);
    }
}

}  // namespace kestrova
