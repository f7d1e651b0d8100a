/*
 * Turns two cumulative processor-time readings into a busy percentage.
 */
#include "core/platform/system_load.h"

namespace kestrova::platform {

double cpu_percent(const CpuTimes& before, const CpuTimes& after) {
    if (after.total <= before.total) return 0.0;
    const double total = static_cast<double>(after.total - before.total);
    const double idle = static_cast<double>(after.idle - before.idle);
    // 1000 ticks elapsed with 250 idle give 75; rounding noise is clamped to 0..100.
    const double busy = (total - idle) * 100.0 / total;
    return busy < 0 ? 0.0 : (busy > 100 ? 100.0 : busy);
}

}  // namespace kestrova::platform
