#include "gui/db/database_thread.h"

#include <QtGlobal>

namespace kestrova {

DatabaseThread& DatabaseThread::instance() {
    // Deliberately never destroyed: the detached thread may still wait on the
    // queue while static objects are torn down at exit.
    static DatabaseThread* const thread = new DatabaseThread;
    return *thread;
}

DatabaseThread::DatabaseThread() {
    std::thread worker([this] { serve(); });
    thread_id_ = worker.get_id();
    worker.detach();
}

void DatabaseThread::check_caller() const {
    // Always checked: in a release build a nested call would otherwise hang the
    // interface for good instead of stopping with a message.
    if (on_database_thread()) {
        qFatal(
            "GUIDatabase was called from its own database thread; the call would wait "
            "for itself");
    }
}

void DatabaseThread::submit(std::packaged_task<void()> unit) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(unit));
    }
    pending_.notify_one();
}

std::size_t DatabaseThread::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void DatabaseThread::serve() {
    for (;;) {
        std::packaged_task<void()> unit;
        {
            std::unique_lock lock(mutex_);
            pending_.wait(lock, [this] { return !queue_.empty(); });
            unit = std::move(queue_.front());
            queue_.pop_front();
        }
        unit();
    }
}

}  // namespace kestrova
