// The crash log: crash_log.txt, only ever appended to.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

// In the data folder (made when missing), for an installed program as for a
// development run: never in the working folder, nor in the program's own folder,
// which the user of an installed program cannot write to.
std::filesystem::path crash_log_path();
std::filesystem::path crash_log_path(bool development_run);

// Appends "[YYYY-MM-DD HH:MM:SS.ffffff] {message}\n". A failure to write is
// ignored so that whatever follows still happens.
void log_error(const std::string& message);
void log_error(const std::string& message, const std::filesystem::path& log_file);

// The call stack at the point of the call, one frame a line (where the platform
// offers it), introduced by "Traceback:".
std::string diagnostic_trace(const char* error_type = nullptr);

}  // namespace kestrova
