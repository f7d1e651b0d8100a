// A death by signal (SIGSEGV, SIGABRT and their kin) leaves a line in the crash
// log. The handler may run on a corrupt heap or an exhausted stack, so it only
// writes text prepared from values computed when it was installed.
#pragma once

#include <filesystem>

namespace kestrova::platform {

// Appends "[YYYY-MM-DD HH:MM:SS.ffffff] Fatal Signal: {name} ({number})" to
// `log_file` when the process receives a fatal signal, then lets the signal take
// its default action (the process ends as it would have). A second call replaces
// the file. Only the calling thread gets a stack of its own for the handler.
void install_crash_signal_handlers(const std::filesystem::path& log_file);

}  // namespace kestrova::platform
