/*
 * Polls the current thread's interruption flag from a timer on that thread's event loop, and calls
 * the give-up callback at most once after a stop is asked.
 */
#include "core/thread_stop.h"

#include <QThread>

namespace kestrova {

bool thread_stop_requested() { return QThread::currentThread()->isInterruptionRequested(); }

ThreadStopWatch::ThreadStopWatch(std::function<void()> give_up) : give_up_(std::move(give_up)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (stopped_ || !thread_stop_requested()) return;
        stopped_ = true;
        timer_.stop();
        give_up_();
    });
    timer_.start(THREAD_STOP_CHECK_MS);
}

}  // namespace kestrova
