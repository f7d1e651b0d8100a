// The low-level keyboard hook. Windows calls the hook on the thread that installed
// it, and only while that thread pumps messages, so the hook gets a thread of its
// own that waits for input or for its stop event. The thread is the C runtime's
// (_beginthreadex, since it prints): mingw-w64's default threading model has no
// std::thread.
#include <windows.h>

#include <process.h>

#include <memory>
#include <string>

#include "core/console.h"
#include "core/platform/key_swallow.h"
#include "core/platform/keyboard_lock.h"

namespace kestrova::platform {
namespace {

// The events one hook thread shares with whoever started it. Each start makes new
// ones, so a thread that outlived its stop's wait can never be revived by the next
// start clearing a shared flag.
struct HookThread {
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    HookThread() = default;
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;
    ~HookThread() {
        if (stop) CloseHandle(stop);
        if (done) CloseHandle(done);
    }
    bool valid() const { return stop && done; }
    bool ended() const { return WaitForSingleObject(done, 0) != WAIT_TIMEOUT; }
};

// The thread of the last start; touched only by the thread that starts and stops.
std::shared_ptr<HookThread> current;

// The callback runs on the thread that installed the hook, so the handle it passes
// on is that thread's own.
thread_local HHOOK installed_hook = nullptr;

// One insertion per line, so lines of the two threads never interleave.
void say(const std::string& line) { console::write(console::Category::Platform, line); }

bool held(int virtual_key) { return (GetAsyncKeyState(virtual_key) & 0x8000) != 0; }

LRESULT CALLBACK keyboard_callback(int code, WPARAM message, LPARAM data) {
    if (code >= 0 && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        if (should_swallow(static_cast<int>(key->vkCode), held(VK_MENU), held(VK_CONTROL))) {
            return 1;
        }
    }
    return CallNextHookEx(installed_hook, code, message, data);
}

void pump_until_stopped(HANDLE stop) {
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Wakes for the stop event at once and for any input, including the sent
        // messages through which Windows calls the hook.
        const DWORD woken =
            MsgWaitForMultipleObjectsEx(1, &stop, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + 1) return;  // stopped, or the wait itself failed
    }
}

void hook_loop(const std::shared_ptr<HookThread>& thread) {
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_callback, nullptr, 0);
    if (!hook) {
        say("[KeyboardHook] Failed to set hook, error: " + std::to_string(GetLastError()));
        SetEvent(thread->done);
        return;
    }
    installed_hook = hook;
    say("[KeyboardHook] Hook installed successfully");
    pump_until_stopped(thread->stop);
    UnhookWindowsHookEx(hook);
    installed_hook = nullptr;
    say("[KeyboardHook] Hook removed");
    SetEvent(thread->done);
}

unsigned __stdcall hook_thread_main(void* parameter) {
    const std::unique_ptr<std::shared_ptr<HookThread>> thread(
        static_cast<std::shared_ptr<HookThread>*>(parameter));
    hook_loop(*thread);
    return 0;
}

}  // namespace

bool hook_running() { return current && !current->ended(); }

void start_hook() {
    if (hook_running()) {
        say("[KeyboardHook] Hook already running");
        return;
    }
    auto thread = std::make_shared<HookThread>();
    if (!thread->valid()) {
        say("[KeyboardHook] Failed to set hook, error: " + std::to_string(GetLastError()));
        return;
    }
    // The thread keeps its own reference to the events. Its handle is closed at once:
    // stop_hook waits on the done event, with a limit, and Windows ends the thread
    // with the process, so the lock never keeps the program alive.
    auto* parameter = new std::shared_ptr<HookThread>(thread);
    const uintptr_t handle = _beginthreadex(nullptr, 0, hook_thread_main, parameter, 0, nullptr);
    if (handle == 0) {
        say("[KeyboardHook] Failed to set hook, error: " + std::to_string(GetLastError()));
        delete parameter;
        return;
    }
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    current = std::move(thread);
    say("[KeyboardHook] Hook thread started");
}

void stop_hook() {
    if (!hook_running()) {
        current.reset();
        say("[KeyboardHook] No hook running");
        return;
    }
    SetEvent(current->stop);
    WaitForSingleObject(current->done, 1000);
    current.reset();
    say("[KeyboardHook] Hook thread stopped");
}

}  // namespace kestrova::platform
