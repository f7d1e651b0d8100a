// Ends older copies of the application at start: the newest instance wins.
#pragma once

#include <chrono>
#include <string>

#include "core/platform/process.h"

namespace kestrova {

struct InstanceScanOptions {
    // The executable's file name that marks a copy of the application
    // (compared exactly, ignoring case). Empty: the running program's own name.
    std::string image_name;
    std::chrono::milliseconds kill_after{1000};
    std::chrono::milliseconds pause_after{500};
    // The instance this one replaces (a restart): given time to finish its own
    // shutdown before the scan, so that it is never ended halfway through saving.
    platform::Pid replaced = 0;
    std::chrono::milliseconds replaced_wait{10000};
};

// The variable through which a restarting program names itself to the program it
// starts in its place.
inline constexpr const char* REPLACED_INSTANCE_VARIABLE = "KESTROVA_REPLACES_PID";

// The instance named by that variable (0 when none), which is then removed so that it
// does not pass on to programs started later.
platform::Pid take_replaced_instance();

// Asks every other process of the same executable whose command line mentions
// "kestrova" to end, kills it when it is still there after `kill_after`, then
// pauses. The replaced instance, if any, is first waited for. Never touches the calling process;
// returns how many were ended.
int close_existing_instances(const InstanceScanOptions& options = {});

}  // namespace kestrova
