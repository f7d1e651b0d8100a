// A blocking call on a worker thread (a request waiting in a local event loop)
// gives up as soon as the thread's owner asks it to stop
// (QThread::requestInterruption, which the job helper raises on a stop), so that
// closing a window never waits on a slow service.
#pragma once

#include <QTimer>
#include <functional>

namespace kestrova {

// How often a waiting call looks whether its thread was asked to stop.
inline constexpr int THREAD_STOP_CHECK_MS = 50;

// True when the calling thread was asked to stop.
bool thread_stop_requested();

// While it lives, looks every THREAD_STOP_CHECK_MS from the calling thread's event
// loop whether the thread was asked to stop, and then calls `give_up` once (which
// aborts the waited-for reply, ending the loop).
class ThreadStopWatch {
public:
    explicit ThreadStopWatch(std::function<void()> give_up);
    ThreadStopWatch(const ThreadStopWatch&) = delete;
    ThreadStopWatch& operator=(const ThreadStopWatch&) = delete;

    bool stopped() const { return stopped_; }

private:
    QTimer timer_;
    std::function<void()> give_up_;
    bool stopped_ = false;
};

}  // namespace kestrova
