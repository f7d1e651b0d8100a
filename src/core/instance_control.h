// Ends older copies of the application at start: the newest instance wins.
#pragma once

#include <chrono>
#include <string>

namespace kestrova {

struct InstanceScanOptions {
    // The executable's file name that marks a copy of the application
    // (compared exactly, ignoring case). Empty: the running program's own name.
    std::string image_name;
    std::chrono::milliseconds kill_after{1000};
    std::chrono::milliseconds pause_after{500};
};

// Asks every other process of the same executable whose command line mentions
// "kestrova" to end, kills it when it is still there after `kill_after`, then
// pauses. Never touches the calling process; returns how many were ended.
int close_existing_instances(const InstanceScanOptions& options = {});

}  // namespace kestrova
