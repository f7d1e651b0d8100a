// Hiding the taskbar during hardcore mode, and getting it back after every kind of
// end: a normal undo, a processor fault, std::terminate, a kill and the next start.
#include <windows.h>
// shellapi.h needs the definitions of windows.h.
#include <shellapi.h>

#include <filesystem>
#include <string>

#include "core/hardcore_marker.h"
#include "core/platform/taskbar.h"
#include "harness.h"
#include "win_support.h"

namespace kestrova::wintest {
namespace {

namespace fs = std::filesystem;

constexpr DWORD WAIT_MS = 20000;

HWND taskbar() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

bool taskbar_visible() { return IsWindowVisible(taskbar()) != 0; }

// Wine's desktop shows its taskbar only while it has a notification icon, as a
// Windows taskbar always has.
class TrayIcon {
public:
    TrayIcon() {
        owner_ = CreateWindowExW(0, L"STATIC", L"tray icon owner", 0, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
        icon_.cbSize = sizeof icon_;
        icon_.hWnd = owner_;
        icon_.uID = 1;
        icon_.uFlags = NIF_ICON | NIF_TIP;
        icon_.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
        lstrcpyW(icon_.szTip, L"Kestrova test");
        added_ = Shell_NotifyIconW(NIM_ADD, &icon_) != 0;
        pump_until(taskbar_visible, WAIT_MS);
    }
    ~TrayIcon() {
        if (added_) Shell_NotifyIconW(NIM_DELETE, &icon_);
        DestroyWindow(owner_);
    }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

private:
    HWND owner_ = nullptr;
    NOTIFYICONDATAW icon_{};
    bool added_ = false;
};

// A window of our own: shows that nothing but the taskbars is touched.
HWND plain_window(const wchar_t* type_name) {
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = type_name;
    RegisterClassW(&type);
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, type_name, L"", WS_POPUP, 0, 0, 50, 20,
                                        nullptr, nullptr, type.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void hides_and_shows_every_taskbar() {
    TrayIcon icon;
    CHECK_MSG(taskbar() != nullptr, "the Wine desktop has no taskbar window");
    CHECK_MSG(taskbar_visible(), "the taskbar did not show with a notification icon");
    // A second monitor's taskbar, and a window that is none.
    const HWND second = plain_window(L"Shell_SecondaryTrayWnd");
    const HWND bystander = plain_window(L"KestrovaBystander");

    OutputCapture out;
    const AtExit shown([] { ShowWindow(taskbar(), SW_SHOW); });
    for (int round = 0; round < 2; ++round) {
        Row row("round " + std::to_string(round + 1));
        platform::hide_taskbar();
        platform::hide_taskbar();  // no state: a second hide changes nothing
        CHECK(!taskbar_visible());
        CHECK(!IsWindowVisible(second));
        CHECK(IsWindowVisible(bystander));
        platform::show_taskbar();
        CHECK(taskbar_visible());
        CHECK(IsWindowVisible(second));
        CHECK(IsWindowVisible(bystander));
    }
    CHECK_EQ(out.text(), std::string("[Taskbar] Taskbar hidden\n[Taskbar] Taskbar hidden\n"
                                     "[Taskbar] Taskbar shown\n[Taskbar] Taskbar hidden\n"
                                     "[Taskbar] Taskbar hidden\n[Taskbar] Taskbar shown\n"));
    DestroyWindow(second);
    DestroyWindow(bystander);
}

void comes_back_after_a_fault() {
    TrayIcon icon;
    CHECK(taskbar_visible());
    TempDir folder(L"kestrova-taskbar-fault");
    const fs::path log = folder.path() / "crash_log.txt";
    const AtExit shown([] { ShowWindow(taskbar(), SW_SHOW); });
    Child child(copy_of_self(folder.path(), L"kestrova_fault.exe"),
                L"child hide-taskbar-and-crash \"" + log.wstring() + L"\"");
    const auto code = child.wait(WAIT_MS);
    CHECK(code.has_value());
    // The taskbar's guard passed the fault on: the crash handler still wrote its line.
    CHECK_CONTAINS(read_file(log), "Fatal Signal: SIGSEGV (11)");
    CHECK_MSG(pump_until(taskbar_visible, WAIT_MS),
              "the taskbar stayed hidden after the fault; exit code " + std::to_string(*code));
}

void hardcore_is_undone_after_an_unclean_end() {
    const struct {
        const char* name;
        const wchar_t* mode;
        bool killed;  // else it ends by std::terminate, which releases at once
    } ends[] = {
        {"killed", L"child hardcore-killed", true},
        {"std::terminate", L"child hardcore-terminate", false},
    };
    TrayIcon icon;
    const AtExit shown([] { ShowWindow(taskbar(), SW_SHOW); });
    for (const auto& end : ends) {
        Row row(end.name);
        CHECK(taskbar_visible());
        TempDir data(L"kestrova-hardcore-\u674E\u96F7");
        const fs::path marker = data.path() / "hardcore_active";
        Child child(copy_of_self(data.path(), L"kestrova_hardcore.exe"),
                    std::wstring(end.mode) + L" \"" + data.path().wstring() + L"\"");
        if (end.killed) {
            const bool applied =
                pump_until([&] { return fs::exists(marker) && !taskbar_visible(); }, WAIT_MS);
            CHECK_MSG(applied, "the child never applied hardcore mode");
            child.kill();
            CHECK(child.wait(WAIT_MS).has_value());
            // Nothing ran in the child after the kill: the next start repairs it.
            CHECK(!taskbar_visible());
            CHECK(fs::exists(marker));
            OutputCapture out;
            CHECK(restore_after_unclean_exit(data.path()));
            CHECK_CONTAINS(out.text(), "[Hardcore] Restored the taskbar after an unclean exit\n");
        } else {
            CHECK(child.wait(WAIT_MS).has_value());
        }
        CHECK(pump_until(taskbar_visible, WAIT_MS));
        CHECK(!fs::exists(marker));
        OutputCapture quiet;
        CHECK(!restore_after_unclean_exit(data.path()));
        CHECK_EQ(quiet.text(), std::string());
    }
}

const Case TASKBAR_CASES[] = {
    {"taskbar_hides_and_shows_every_taskbar", hides_and_shows_every_taskbar},
    {"taskbar_comes_back_after_a_fault", comes_back_after_a_fault},
    {"taskbar_hardcore_is_undone_after_an_unclean_end", hardcore_is_undone_after_an_unclean_end},
};

// Without a desktop there is no taskbar: both calls find nothing and say nothing.
void absent_taskbar_is_skipped_silently() {
    CHECK_MSG(taskbar() == nullptr, "a taskbar exists without a display");
    OutputCapture out;
    platform::hide_taskbar();
    platform::show_taskbar();
    CHECK_EQ(out.text(), std::string());
}

const Case HEADLESS_TASKBAR_CASES[] = {
    {"taskbar_absent_is_skipped_silently", absent_taskbar_is_skipped_silently},
};

}  // namespace

KESTROVA_WINDOWS_CASES(window, TASKBAR_CASES);
KESTROVA_WINDOWS_CASES(console, HEADLESS_TASKBAR_CASES);

}  // namespace kestrova::wintest
