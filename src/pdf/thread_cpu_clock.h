// The processor time one thread has used, read from any thread: a page's time
// bound counts the reading thread's own work, so that a busy machine does not cut
// a page short that would have finished in time on its own.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrova::pdf {

class ThreadCpuClock {
public:
    // The clock of the thread that constructs it.
    ThreadCpuClock();
    ~ThreadCpuClock();
    ThreadCpuClock(const ThreadCpuClock&) = delete;
    ThreadCpuClock& operator=(const ThreadCpuClock&) = delete;

    // That thread's processor time since the clock was made.
    std::chrono::nanoseconds elapsed() const;

private:
    std::chrono::nanoseconds now() const;

    std::uintptr_t thread_ = 0;  // clockid_t on POSIX, a thread handle on Windows
    std::chrono::nanoseconds start_{0};
};

}  // namespace kestrova::pdf
