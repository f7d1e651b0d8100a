/*
 * Stands in where there is no taskbar: both calls only print one notice, once per process,
 * whichever comes first.
 */
#include <mutex>

#include "core/platform/taskbar.h"

#include "core/console.h"

namespace kestrova::platform {
namespace {

void explain_once() {
    static std::once_flag said;
    // call_once keeps the notice single even when threads call at once.
    std::call_once(said, [] {
        console::print(console::Category::Platform,
                       "[Taskbar] Taskbar hiding is only available on Windows");
    });
}

}  // namespace

void hide_taskbar() { explain_once(); }

void show_taskbar() { explain_once(); }

}  // namespace kestrova::platform
