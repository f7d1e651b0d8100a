/*
 * Keyboard lock off Windows: starting or stopping only prints, once per process, that the lock is
 * Windows-only, and hook_running always answers false.
 */
#include <mutex>

#include "core/platform/keyboard_lock.h"

#include "core/console.h"

namespace kestrova::platform {
namespace {

void explain_once() {
    static std::once_flag said;
    std::call_once(said, [] {
        console::print(console::Category::Platform,
                       "[KeyboardHook] Keyboard lock is only available on Windows");
    });
}

}  // namespace

void start_hook() { explain_once(); }

void stop_hook() { explain_once(); }

bool hook_running() { return false; }

}  // namespace kestrova::platform
