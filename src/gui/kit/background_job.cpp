#include "gui/kit/background_job.h"

namespace kestrova {

void BackgroundJob::launch(QThread* thread) {
    thread_.reset(thread);
    thread_->start();
}

void BackgroundJob::abandon() {
    stop_.request();
    if (!thread_) {
        deleteLater();
        return;
    }
    thread_->requestInterruption();
    // Connected before the check, so a thread ending in between is not missed; a
    // second deleteLater is harmless.
    connect(thread_.get(), &QThread::finished, this, &QObject::deleteLater);
    if (!thread_->isRunning()) deleteLater();
}

void BackgroundJob::wait() {
    if (thread_) thread_->wait();
}

// The owner is going: its jobs must not outlive it, so each is stopped and awaited.
BackgroundJob::~BackgroundJob() {
    stop_.request();
    if (thread_) {
        thread_->requestInterruption();
        thread_->wait();
    }
}

}  // namespace kestrova
