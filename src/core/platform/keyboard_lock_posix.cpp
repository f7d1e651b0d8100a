#include <iostream>
#include <mutex>

#include "core/platform/keyboard_lock.h"

namespace kestrova::platform {
namespace {

void explain_once() {
    static std::once_flag said;
    std::call_once(said, [] {
        std::cout << "[KeyboardHook] Keyboard lock is only available on Windows" << std::endl;
    });
}

}  // namespace

void start_hook() { explain_once(); }

void stop_hook() { explain_once(); }

bool hook_running() { return false; }

}  // namespace kestrova::platform
