// The taskbar is Explorer's window of class "Shell_TrayWnd"; each further monitor
// has a "Shell_SecondaryTrayWnd". The Start button is a top-level "Button" titled
// "Start" on older Windows and a child window of the taskbar ("Start") on newer ones.
#include <windows.h>

#include <atomic>
#include <iostream>
#include <string>

#include "core/platform/taskbar.h"

namespace kestrova::platform {
namespace {

void say(const std::string& line) { std::cout << (line + "\n") << std::flush; }

// Calls `visit` for each taskbar window and Start button that exists; the main
// taskbar first (null when there is none). Allocates nothing, so the crash filter
// below may use it.
template <typename Visit>
HWND for_each_taskbar_window(Visit visit) {
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (taskbar) {
        visit(taskbar);
        if (const HWND start = FindWindowExW(taskbar, nullptr, L"Start", nullptr)) visit(start);
    }
    for (HWND other = FindWindowExW(nullptr, nullptr, L"Shell_SecondaryTrayWnd", nullptr); other;
         other = FindWindowExW(nullptr, other, L"Shell_SecondaryTrayWnd", nullptr)) {
        visit(other);
    }
    if (const HWND start = FindWindowW(L"Button", L"Start")) visit(start);
    return taskbar;
}

// A process that dies of a fault never reaches the window's undo, and a hidden
// taskbar would outlive it. The filter posts the show (a sent message could hang a
// dying process) and leaves the fault to whoever handled it before.
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

LONG WINAPI show_taskbar_on_fault(EXCEPTION_POINTERS* fault) {
    for_each_taskbar_window([](HWND window) { ShowWindowAsync(window, SW_SHOW); });
    return previous_filter ? previous_filter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

void guard_against_faults() {
    static std::atomic<bool> armed{false};
    if (!armed.exchange(true)) previous_filter = SetUnhandledExceptionFilter(show_taskbar_on_fault);
}

}  // namespace

void hide_taskbar() {
    guard_against_faults();
    const HWND taskbar = for_each_taskbar_window([](HWND window) { ShowWindow(window, SW_HIDE); });
    if (!taskbar) return;
    if (IsWindowVisible(taskbar)) {
        say("[Taskbar] Error hiding taskbar: the taskbar stayed visible");
        return;
    }
    say("[Taskbar] Taskbar hidden");
}

void show_taskbar() {
    const HWND taskbar = for_each_taskbar_window([](HWND window) { ShowWindow(window, SW_SHOW); });
    if (!taskbar) return;
    if (!IsWindowVisible(taskbar)) {
        say("[Taskbar] Error showing taskbar: the taskbar stayed hidden");
        return;
    }
    say("[Taskbar] Taskbar shown");
}

}  // namespace kestrova::platform
