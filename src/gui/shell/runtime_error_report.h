// What happens to a failure that escaped the running interface, shared by the
// application object's event guard and the program's entry guard.
#pragma once

#include <string>

namespace kestrova {

// Prints "Runtime Error: {error}" with the trace, appends it to the crash log, shows
// the "Kestrova Crash" box. Returns the exit code (1).
int report_runtime_error(const std::string& error, const std::string& trace);

}  // namespace kestrova
