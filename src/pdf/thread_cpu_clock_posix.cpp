/*
 * Reads one thread's processor time through its POSIX CPU-time clock, which the constructor looks
 * up for the constructing thread and stores in thread_, so that any thread can read it.
 */
#include <pthread.h>
#include <time.h>

#include "pdf/thread_cpu_clock.h"

namespace kestrova::pdf {

ThreadCpuClock::ThreadCpuClock() {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    pthread_getcpuclockid(pthread_self(), &clock);
    thread_ = static_cast<std::uintptr_t>(clock);
    start_ = now();
}

ThreadCpuClock::~ThreadCpuClock() = default;

std::chrono::nanoseconds ThreadCpuClock::now() const {
    timespec time{};
    clock_gettime(static_cast<clockid_t>(thread_), &time);
    // The clock's seconds and nanoseconds are added together: for example, tv_sec 2 and tv_nsec
    // 500000000 give 2.5e9 ns.
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::chrono::nanoseconds ThreadCpuClock::elapsed() const { return now() - start_; }

}  // namespace kestrova::pdf
