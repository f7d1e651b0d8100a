#include <iostream>
#include <mutex>

#include "core/platform/taskbar.h"

namespace kestrova::platform {
namespace {

void explain_once() {
    static std::once_flag said;
    std::call_once(said, [] {
        std::cout << "[Taskbar] Taskbar hiding is only available on Windows" << std::endl;
    });
}

}  // namespace

void hide_taskbar() { explain_once(); }

void show_taskbar() { explain_once(); }

}  // namespace kestrova::platform
