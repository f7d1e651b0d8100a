// Processes of the system: listing, asking to end, killing. One interface, one
// source file per operating system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::platform {

using Pid = std::int64_t;

struct ProcessInfo {
    Pid pid = 0;
    std::string image_name;              // file name of the executable, e.g. "kestrova"
    std::vector<std::string> arguments;  // the command line, program first
};

Pid current_pid();
std::filesystem::path executable_path();

// Every process that could be read; those that vanish or refuse access are left out.
std::vector<ProcessInfo> list_processes();

// A polite request to end (SIGTERM / WM_CLOSE-like terminate request).
bool request_terminate(Pid pid);
// Ends the process at once.
bool kill_process(Pid pid);
// True while the process exists and is not a zombie.
bool is_running(Pid pid);

}  // namespace kestrova::platform
