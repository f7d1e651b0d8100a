// System-wide processor load and memory use, for the status line.
#pragma once

#include <cstdint>
#include <optional>

namespace kestrova::platform {

struct CpuTimes {
    std::uint64_t idle = 0;
    std::uint64_t total = 0;
};

// Cumulative processor times since boot; std::nullopt when they cannot be read.
std::optional<CpuTimes> read_cpu_times();

// Load in percent between two readings (0 when nothing elapsed).
double cpu_percent(const CpuTimes& before, const CpuTimes& after);

// Share of physical memory in use, in percent.
std::optional<double> memory_percent();

}  // namespace kestrova::platform
