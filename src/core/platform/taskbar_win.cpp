// The taskbar is Explorer's window of class "Shell_TrayWnd"; each further monitor
// has a "Shell_SecondaryTrayWnd". The Start button is a top-level "Button" titled
// "Start" on older Windows and a child window of the taskbar ("Start") on newer ones.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <iterator>
#include <string>

#include "core/console.h"
#include "core/platform/taskbar.h"

namespace kestrova::platform {
namespace {

void say(const std::string& line) { console::write(console::Category::Platform, line); }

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
// taskbar would outlive it. The guards post the show (a sent message could hang a
// dying process) and leave the fault to whoever handled it before.
void show_taskbar_while_dying() {
    for_each_taskbar_window([](HWND window) { ShowWindowAsync(window, SW_SHOW); });
}

LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

LONG WINAPI show_taskbar_on_fault(EXCEPTION_POINTERS* fault) {
    show_taskbar_while_dying();
    return previous_filter ? previous_filter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

// The C runtime wraps the threads it starts (the main thread among them) in an
// exception handler that turns a fault into a signal once a handler is installed,
// as the crash log's is; the process then ends in that handler and never reaches
// the unhandled-exception filter. So the guard also stands in front of the signal
// handlers installed before the first hide.
using SignalHandler = void (*)(int);
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT};
SignalHandler previous_handlers[std::size(FATAL_SIGNALS)] = {};

void show_taskbar_on_signal(int number) {
    show_taskbar_while_dying();
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        if (FATAL_SIGNALS[i] != number) continue;
        const SignalHandler previous = previous_handlers[i];
        if (previous == SIG_IGN) return;
        if (previous && previous != SIG_DFL) {
            previous(number);
            return;
        }
    }
    // The runtime reset the handler to the default before calling this one.
    std::raise(number);
}

void guard_against_faults() {
    static std::atomic<bool> armed{false};
    if (armed.exchange(true)) return;
    previous_filter = SetUnhandledExceptionFilter(show_taskbar_on_fault);
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        const SignalHandler previous = std::signal(FATAL_SIGNALS[i], show_taskbar_on_signal);
        previous_handlers[i] = previous == SIG_ERR ? SIG_DFL : previous;
    }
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
