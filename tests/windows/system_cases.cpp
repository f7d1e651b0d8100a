// Processor load and memory in use as the status line reads them on Windows,
// checked against the figures of the machine Wine runs on.
#include <windows.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/platform/system_load.h"
#include "harness.h"

namespace kestrova::wintest {
namespace {

std::atomic<bool> spinning{false};

DWORD WINAPI spin(void*) {
    volatile unsigned long long sink = 0;
    while (spinning.load()) sink = sink + 1;
    return 0;
}

void processor_load_moves_with_work() {
    const auto before = platform::read_cpu_times();
    CHECK(before.has_value());
    CHECK(before->idle <= before->total);

    // Keeps one processor busy until the system's busy time has grown, so the
    // reading after it has something to measure.
    spinning.store(true);
    const HANDLE worker = CreateThread(nullptr, 0, spin, nullptr, 0, nullptr);
    CHECK(worker != nullptr);
    std::optional<platform::CpuTimes> after;
    for (int round = 0; round < 500; ++round) {
        Sleep(20);
        after = platform::read_cpu_times();
        if (after && after->total - after->idle > before->total - before->idle &&
            after->total - before->total >= 10'000'000) {  // a second of processor time
            break;
        }
    }
    spinning.store(false);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);

    CHECK(after.has_value());
    CHECK(after->total > before->total);
    CHECK(after->idle >= before->idle);
    const double load = platform::cpu_percent(*before, *after);
    CHECK_MSG(load > 0.0 && load <= 100.0, "load " + std::to_string(load));
    CHECK_EQ(platform::cpu_percent(*after, *after), 0.0);
}

// MemTotal and MemAvailable of the Linux host, through Wine's drive Z:.
std::optional<double> host_memory_percent() {
    std::ifstream in("Z:\\proc\\meminfo");
    double total = 0;
    double available = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        double kilobytes = 0;
        fields >> name >> kilobytes;
        if (name == "MemTotal:") total = kilobytes;
        if (name == "MemAvailable:") available = kilobytes;
    }
    if (total <= 0 || available < 0) return std::nullopt;
    return (total - available) * 100.0 / total;
}

void memory_in_use_is_plausible() {
    const auto percent = platform::memory_percent();
    CHECK(percent.has_value());
    CHECK_MSG(*percent > 0.0 && *percent < 100.0, "memory " + std::to_string(*percent));
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    CHECK(GlobalMemoryStatusEx(&status));
    // Windows' own whole-percent figure of the same moment.
    const double load = status.dwMemoryLoad;
    CHECK_MSG(*percent > load - 3 && *percent < load + 3, "memory " + std::to_string(*percent) +
                                                              " against Windows' own load " +
                                                              std::to_string(status.dwMemoryLoad));
    if (const auto host = host_memory_percent()) {
        // Wine counts the page cache a little differently from MemAvailable.
        CHECK_MSG(
            *percent > *host - 10 && *percent < *host + 10,
            "memory " + std::to_string(*percent) + " against the host's " + std::to_string(*host));
    }
}

const Case SYSTEM_CASES[] = {
    {"system_processor_load_moves_with_work", processor_load_moves_with_work},
    {"system_memory_in_use_is_plausible", memory_in_use_is_plausible},
};

}  // namespace

KESTROVA_WINDOWS_CASES(console, SYSTEM_CASES);

}  // namespace kestrova::wintest
