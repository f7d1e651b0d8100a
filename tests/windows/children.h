// What a copy of the test program does when a case starts it as a child: sleep,
// keep a window, crash, or close the other instances itself.
#pragma once

#include <string>
#include <vector>

namespace kestrova::wintest {

// Exit codes a child chooses itself; a kill by TerminateProcess gives 1.
inline constexpr unsigned long CHILD_SLEPT_OUT = 7;
inline constexpr unsigned long CHILD_CLOSED_POLITELY = 0;
// "scan" ends with this plus the number of instances it closed.
inline constexpr unsigned long CHILD_SCAN_BASE = 10;

// `arguments`: the mode and its values ("sleep", "window", "stubborn-window",
// "scan", "crash-log", "crash KIND LOG", "hide-taskbar-and-crash LOG", "hardcore-killed DATA",
// "hardcore-terminate DATA"). Returns the exit code.
int run_child(const std::vector<std::wstring>& arguments);

}  // namespace kestrova::wintest
