#include "gui/platform/crash_box.h"

namespace kestrova::platform {
namespace {

CrashBoxHandler& handler() {
    static CrashBoxHandler current;
    return current;
}

}  // namespace

void set_crash_box_handler(CrashBoxHandler next) { handler() = std::move(next); }

void show_crash_box(const std::string& caption, const std::string& text) {
    try {
        if (handler()) {
            handler()(caption, text);
        } else {
            show_system_crash_box(caption, text);
        }
    } catch (...) {
        // Failing to show the box must not stop the exit that follows.
    }
}

}  // namespace kestrova::platform
