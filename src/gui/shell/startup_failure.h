// What the user is told when the program cannot come up: the file, the cause and
// the way out, in a box rather than a silent exit.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace kestrova {

class GUIDatabase;
GUIDatabase& get_gui_db();

inline constexpr const char* STARTUP_FAILURE_TITLE = "Kestrova Cannot Start";

// The box's text for a failure to prepare the data folder or open the store.
std::string startup_failure_text(const std::exception& error);

// Prepares the data folder and opens the store through `open` (the shared one
// unless a test says otherwise), or takes `given`. On failure prints
// "Startup Error: ..." and shows the box; returns nullptr. Needs the application
// object.
GUIDatabase* open_store_or_explain(GUIDatabase* given,
                                   const std::function<GUIDatabase&()>& open = get_gui_db);

// The box for a program whose resource folder is missing or incomplete, shown
// through a short-lived application object of its own.
void explain_missing_resources(int argc, char** argv, const std::string& detail);

}  // namespace kestrova
