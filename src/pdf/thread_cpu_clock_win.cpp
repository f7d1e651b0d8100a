/*
 * Reads one thread's processor time on Windows from a handle to the constructing thread, which the
 * destructor closes. GetCurrentThread only gives a pseudo-handle that always means the calling
 * thread, so a real handle is duplicated from it.
 */
#include <windows.h>

#include "pdf/thread_cpu_clock.h"

namespace kestrova::pdf {

ThreadCpuClock::ThreadCpuClock() {
    HANDLE thread = nullptr;
    // Only limited query access is asked for, which is enough for GetThreadTimes.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread,
                    THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
    thread_ = reinterpret_cast<std::uintptr_t>(thread);
    start_ = now();
}

ThreadCpuClock::~ThreadCpuClock() {
    if (thread_) CloseHandle(reinterpret_cast<HANDLE>(thread_));
}

std::chrono::nanoseconds ThreadCpuClock::now() const {
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!thread_ ||
        !GetThreadTimes(reinterpret_cast<HANDLE>(thread_), &created, &ended, &kernel, &user)) {
        // No handle or a failed query reads as zero.
        return std::chrono::nanoseconds(0);
    }
    // Joins the two 32-bit halves into one 64-bit count.
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // In units of 100 ns.
    return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
}

std::chrono::nanoseconds ThreadCpuClock::elapsed() const { return now() - start_; }

}  // namespace kestrova::pdf
