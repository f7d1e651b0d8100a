// The last word to the user after a crash: a system message box on Windows, a Qt
// box where a display exists, else standard error.
#pragma once

#include <functional>
#include <string>

namespace kestrova::platform {

void show_crash_box(const std::string& caption, const std::string& text);

// Tests: replaces the box by a handler; nullptr restores the real box.
using CrashBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;
void set_crash_box_handler(CrashBoxHandler handler);

// The box itself, per operating system.
void show_system_crash_box(const std::string& caption, const std::string& text);

}  // namespace kestrova::platform
