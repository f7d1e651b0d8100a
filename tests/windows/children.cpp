#include "children.h"

#include <windows.h>

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "core/crash_log.h"
#include "core/hardcore_marker.h"
#include "core/instance_control.h"
#include "core/platform/crash_signals.h"
#include "core/platform/keyboard_lock.h"
#include "core/platform/taskbar.h"

namespace kestrova::wintest {
namespace {

// Long enough for any case, short enough that a child a failed case left behind
// does not outlive the run by much.
constexpr DWORD SLEEP_LIMIT_MS = 60000;

LRESULT CALLBACK polite_window(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        PostQuitMessage(static_cast<int>(CHILD_CLOSED_POLITELY));
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK stubborn_window(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(window, message, w, l);
}

// A top-level window like the application's main window, and its message loop.
int keep_window(WNDPROC procedure) {
    WNDCLASSW type{};
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"KestrovaTestChild";
    RegisterClassW(&type);
    if (!CreateWindowExW(0, type.lpszClassName, L"Kestrova test child", WS_OVERLAPPEDWINDOW, 0, 0,
                         200, 100, nullptr, nullptr, type.hInstance, nullptr)) {
        return 2;
    }
    SetTimer(nullptr, 0, SLEEP_LIMIT_MS, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) return static_cast<int>(CHILD_SLEPT_OUT);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Real faults, not raise(): the C runtime turns the processor's exceptions into
// the signals the crash handler listens for.
int fault(const std::wstring& kind) {
    // Both operands unknown to the compiler, which turns 1 / x into a comparison.
    volatile int zero = 0;
    volatile int dividend = 7;
    if (kind == L"segv") {
        volatile int* volatile target = nullptr;
        *target = 1;
    } else if (kind == L"fpe") {
        volatile int quotient = dividend / zero;
        (void)quotient;
    } else if (kind == L"ill") {
        __builtin_trap();
    } else if (kind == L"abort") {
        std::abort();
    }
    return 2;
}

// Hardcore mode applied as the main window applies it, then an end that never
// reaches the window's undo: a kill (the parent's) or std::terminate.
int apply_hardcore(const std::filesystem::path& data_dir, bool terminate) {
    mark_hardcore_applied(data_dir);
    platform::start_hook();
    platform::hide_taskbar();
    if (terminate) std::terminate();
    Sleep(SLEEP_LIMIT_MS);
    return static_cast<int>(CHILD_SLEPT_OUT);
}

}  // namespace

int run_child(const std::vector<std::wstring>& arguments) {
    const std::wstring mode = arguments.empty() ? L"" : arguments[0];
    if (mode == L"sleep") {
        Sleep(SLEEP_LIMIT_MS);
        return static_cast<int>(CHILD_SLEPT_OUT);
    }
    if (mode == L"window") return keep_window(polite_window);
    if (mode == L"stubborn-window") return keep_window(stubborn_window);
    if (mode == L"scan") {
        InstanceScanOptions options;
        options.pause_after = std::chrono::milliseconds(0);
        return static_cast<int>(CHILD_SCAN_BASE) + close_existing_instances(options);
    }
    if (mode == L"crash-log") {
        // Twice: the log is only ever appended to.
        log_error("Runtime Error: first\nTraceback:");
        log_error("Runtime Error: second \xE6\x9D\x8E");
        return 0;
    }
    if (mode == L"crash" && arguments.size() == 3) {
        platform::install_crash_signal_handlers(arguments[2]);
        return fault(arguments[1]);
    }
    // In the application's order: the crash log's handlers at start, the hide later.
    if (mode == L"hide-taskbar-and-crash" && arguments.size() == 2) {
        platform::install_crash_signal_handlers(arguments[1]);
        platform::hide_taskbar();
        return fault(L"segv");
    }
    if (mode == L"hardcore-killed" && arguments.size() == 2) {
        return apply_hardcore(arguments[1], false);
    }
    if (mode == L"hardcore-terminate" && arguments.size() == 2) {
        return apply_hardcore(arguments[1], true);
    }
    return 2;
}

}  // namespace kestrova::wintest
