// Start of the program: the guarded entry and the interface start.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/config.h"

namespace kestrova {

class GUIDatabase;

// The entry: checks that the interface's components are present, runs `run_gui`,
// and turns any failure into a crash-log entry (and, while running, a printed
// message and the crash box). Returns the process's exit code.
int run_kestrova(int argc, char** argv);

// Ends older instances, loads .env, creates the application (style "Fusion") and
// the main window, shows it and runs the event loop; returns the loop's code.
int run_gui(int argc, char** argv, GUIDatabase* db = nullptr,
            std::optional<AppConfig> config = std::nullopt);

// Runs `body` under the entry's guard (the part of run_kestrova after loading).
int run_guarded(const std::function<int()>& body);

}  // namespace kestrova
