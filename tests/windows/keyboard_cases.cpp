// The keyboard lock of hardcore mode with a real low-level hook: keys are injected
// with SendInput while a window of this program has the focus, and the window
// records which key presses reached it.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/platform/key_swallow.h"
#include "core/platform/keyboard_lock.h"
#include "harness.h"
#include "win_support.h"

namespace kestrova::wintest {
namespace {

struct Combo {
    const char* name;
    std::vector<WORD> pressed;  // in order, released in reverse
    std::vector<WORD> reach;    // the presses that get through while the lock is on
};

const std::vector<Combo>& combos() {
    static const std::vector<Combo> table = {
        {"Alt+Tab", {VK_MENU, VK_TAB}, {VK_MENU}},
        {"Alt+Shift+Tab", {VK_MENU, VK_SHIFT, VK_TAB}, {VK_MENU, VK_SHIFT}},
        {"Alt+Esc", {VK_MENU, VK_ESCAPE}, {VK_MENU}},
        {"Ctrl+Esc", {VK_CONTROL, VK_ESCAPE}, {VK_CONTROL}},
        {"Ctrl+Shift+Esc", {VK_CONTROL, VK_SHIFT, VK_ESCAPE}, {VK_CONTROL, VK_SHIFT}},
        {"left Windows key", {VK_LWIN}, {}},
        {"right Windows key", {VK_RWIN}, {}},
        {"Windows+D", {VK_LWIN, 'D'}, {'D'}},
        {"Alt+F4", {VK_MENU, VK_F4}, {VK_MENU, VK_F4}},
        {"Ctrl+C", {VK_CONTROL, 'C'}, {VK_CONTROL, 'C'}},
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, {VK_SHIFT, VK_TAB}},
        {"Tab", {VK_TAB}, {VK_TAB}},
        {"Esc", {VK_ESCAPE}, {VK_ESCAPE}},
        {"Alt alone", {VK_MENU}, {VK_MENU}},
        {"Ctrl+Alt+Tab", {VK_CONTROL, VK_MENU, VK_TAB}, {VK_CONTROL, VK_MENU}},
    };
    return table;
}

// The table agrees with the rule the hook applies, so the window case below
// tests the hook, not a second opinion about the rule.
void swallow_rule_matches_the_table() {
    for (const Combo& combo : combos()) {
        Row row(combo.name);
        std::vector<WORD> reach;
        bool alt = false;
        bool ctrl = false;
        for (const WORD key : combo.pressed) {
            if (!platform::should_swallow(key, alt, ctrl)) reach.push_back(key);
            alt = alt || key == VK_MENU;
            ctrl = ctrl || key == VK_CONTROL;
        }
        CHECK(reach == combo.reach);
    }
}

// Marks the end of a combo: once its press arrives, every key before it has been
// through the hook and the window's queue.
constexpr WORD SENTINEL = VK_F9;

std::vector<WORD> received;

WORD generic(WORD key) {
    switch (key) {
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        default:
            return key;
    }
}

// Records presses; handles the system keys itself so that Alt opens no menu and
// Alt+F4 closes nothing.
LRESULT CALLBACK probe_window(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            received.push_back(generic(static_cast<WORD>(w)));
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_SYSCOMMAND:
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

class ProbeWindow {
public:
    ProbeWindow() {
        WNDCLASSW type{};
        type.lpfnWndProc = probe_window;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"KestrovaKeyProbe";
        RegisterClassW(&type);
        window_ = CreateWindowExW(0, type.lpszClassName, L"Kestrova key probe", WS_OVERLAPPEDWINDOW,
                                  100, 100, 300, 200, nullptr, nullptr, type.hInstance, nullptr);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(window_);
        pump_until([this] { return GetForegroundWindow() == window_; }, 5000);
    }
    ~ProbeWindow() { DestroyWindow(window_); }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

INPUT key_event(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (key == VK_LWIN || key == VK_RWIN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

// The presses of `combo` that reach the window.
std::vector<WORD> type_combo(const Combo& combo) {
    std::vector<INPUT> inputs;
    for (const WORD key : combo.pressed) inputs.push_back(key_event(key, false));
    for (auto key = combo.pressed.rbegin(); key != combo.pressed.rend(); ++key) {
        inputs.push_back(key_event(*key, true));
    }
    inputs.push_back(key_event(SENTINEL, false));
    inputs.push_back(key_event(SENTINEL, true));
    received.clear();
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    CHECK_EQ(sent, static_cast<UINT>(inputs.size()));
    const bool arrived = pump_until(
        [] { return std::find(received.begin(), received.end(), SENTINEL) != received.end(); },
        10000);
    CHECK_MSG(arrived, "the end-of-combo key never reached the window");
    received.erase(std::find(received.begin(), received.end(), SENTINEL), received.end());
    return received;
}

std::string key_name(WORD key) {
    switch (key) {
        case VK_MENU:
            return "Alt";
        case VK_CONTROL:
            return "Ctrl";
        case VK_SHIFT:
            return "Shift";
        case VK_TAB:
            return "Tab";
        case VK_ESCAPE:
            return "Esc";
        case VK_LWIN:
            return "LWin";
        case VK_RWIN:
            return "RWin";
        case VK_F4:
            return "F4";
        default:
            return key >= 'A' && key <= 'Z' ? std::string(1, static_cast<char>(key))
                                            : "key " + std::to_string(key);
    }
}

std::string key_names(const std::vector<WORD>& keys) {
    std::string text;
    for (const WORD key : keys) text += (text.empty() ? "" : " ") + key_name(key);
    return "[" + text + "]";
}

// Expects every combo to reach the window as `reach` says (or entirely when
// `everything` is set: the lock is off).
void type_all(bool everything) {
    for (const Combo& combo : combos()) {
        Row row(std::string(combo.name) + (everything ? ", lock off" : ", lock on"));
        const std::vector<WORD> expected = everything ? combo.pressed : combo.reach;
        const std::vector<WORD> got = type_combo(combo);
        CHECK_MSG(got == expected,
                  "reached " + key_names(got) + ", expected " + key_names(expected));
    }
}

std::size_t count_of(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

void hook_swallows_system_shortcuts() {
    ProbeWindow probe;
    CHECK_MSG(GetForegroundWindow() == probe.handle(), "the probe window has no focus");
    type_all(true);

    OutputCapture out;
    const AtExit removed([] {
        if (platform::hook_running()) platform::stop_hook();
    });
    platform::start_hook();
    CHECK(platform::hook_running());
    // Keys typed before the hook is in place would pass: wait for its word.
    const bool installed = pump_until(
        [&] {
            return out.text().find("[KeyboardHook] Hook installed successfully") !=
                   std::string::npos;
        },
        10000);
    CHECK_MSG(installed, "the hook was not installed: " + out.text());
    platform::start_hook();
    type_all(false);

    platform::stop_hook();
    CHECK(!platform::hook_running());
    platform::stop_hook();
    const std::string said = out.text();
    CHECK_EQ(count_of(said, "[KeyboardHook] Hook thread started\n"), std::size_t{1});
    CHECK_EQ(count_of(said, "[KeyboardHook] Hook installed successfully\n"), std::size_t{1});
    CHECK_EQ(count_of(said, "[KeyboardHook] Hook already running\n"), std::size_t{1});
    CHECK_EQ(count_of(said, "[KeyboardHook] Hook removed\n"), std::size_t{1});
    CHECK_EQ(count_of(said, "[KeyboardHook] Hook thread stopped\n"), std::size_t{1});
    CHECK_EQ(count_of(said, "[KeyboardHook] No hook running\n"), std::size_t{1});
    // Removed means removed: every shortcut works again.
    type_all(true);

    // And the lock can be turned on again.
    platform::start_hook();
    CHECK(pump_until([&] { return count_of(out.text(), "Hook installed successfully") == 2; },
                     10000));
    CHECK(type_combo(combos()[0]) == combos()[0].reach);
    platform::stop_hook();
}

const Case KEYBOARD_RULE_CASES[] = {
    {"keyboard_swallow_rule_matches_the_table", swallow_rule_matches_the_table},
};

const Case KEYBOARD_HOOK_CASES[] = {
    {"keyboard_hook_swallows_system_shortcuts", hook_swallows_system_shortcuts},
};

}  // namespace

KESTROVA_WINDOWS_CASES(console, KEYBOARD_RULE_CASES);
KESTROVA_WINDOWS_CASES(window, KEYBOARD_HOOK_CASES);

}  // namespace kestrova::wintest
