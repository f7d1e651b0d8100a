/*
 * Reads processor times and memory use through the Win32 system calls.
 */
#include <windows.h>

#include "core/platform/system_load.h"

namespace kestrova::platform {
namespace {

std::uint64_t ticks(const FILETIME& time) {
    // FILETIME splits one 64-bit count of 100-nanosecond units into two 32-bit halves; joined,
    // readings can be subtracted.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

std::optional<CpuTimes> read_cpu_times() {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
    // Kernel time already includes idle time.
    CpuTimes times;
    times.idle = ticks(idle);
    // Kernel plus user is the whole, and cpu_percent subtracts idle from it once.
    times.total = ticks(kernel) + ticks(user);
    return times;
}

std::optional<double> memory_percent() {
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx requires dwLength to hold the structure's size.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0) return std::nullopt;
    const double used = static_cast<double>(status.ullTotalPhys - status.ullAvailPhys);
    return used * 100.0 / static_cast<double>(status.ullTotalPhys);
}

}  // namespace kestrova::platform
