// The keyboard lock of hardcore mode: keeps the task-switching shortcuts, window
// cycling and the Start menu from the system while it is on. Windows only; elsewhere
// the operations do nothing (the window grabs the keyboard itself there).
#pragma once

namespace kestrova::platform {

// Installs the lock on a thread of its own; a second start while it runs only says so.
void start_hook();
// Removes it, waiting up to a second for the hook thread to end.
void stop_hook();
// True while a hook thread runs.
bool hook_running();

}  // namespace kestrova::platform
