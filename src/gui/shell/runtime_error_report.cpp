#include "gui/shell/runtime_error_report.h"

#include <iostream>

#include "core/crash_log.h"
#include "core/hardcore_marker.h"
#include "gui/platform/crash_box.h"

namespace kestrova {

int report_runtime_error(const std::string& error, const std::string& trace) {
    // Keyboard and taskbar first: the crash box must be reachable.
    release_hardcore_on_crash();
    const std::string message = "Runtime Error: " + error + "\n" + trace;
    std::cout << message << std::endl;
    log_error(message);
    // The log's whole path: an installed program keeps it in the user's data folder.
    platform::show_crash_box("Kestrova Crash",
                             "Critical Error:\n" + error + "\n\nSee " + crash_log_path().string());
    return 1;
}

}  // namespace kestrova
