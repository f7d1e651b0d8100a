/*
 * Reads processor times from /proc/stat and memory use from /proc/meminfo.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "core/platform/system_load.h"

namespace kestrova::platform {

std::optional<CpuTimes> read_cpu_times() {
    std::ifstream in("/proc/stat");
    std::string label;
    // The first word must be the aggregate "cpu" label; a file that cannot be opened fails this
    // read and gives nullopt.
    if (!(in >> label) || label != "cpu") return std::nullopt;
    // user nice system idle iowait irq softirq steal
    std::uint64_t values[8] = {};
    for (auto& v : values) {
        if (!(in >> v)) return std::nullopt;
    }
    CpuTimes times;
    // Idle and iowait count as idle, and the total sums all eight fields, so busy time is the
    // other six.
    times.idle = values[3] + values[4];
    for (auto v : values) times.total += v;
    return times;
}

std::optional<double> memory_percent() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    double total = 0, available = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        double kib = 0;
        fields >> key >> kib;
        if (key == "MemTotal:") total = kib;
        if (key == "MemAvailable:") available = kib;
    }
    // Without a MemTotal line total stays 0, which gives nullopt rather than a division by zero.
    if (total <= 0) return std::nullopt;
    return (total - available) * 100.0 / total;
}

}  // namespace kestrova::platform
