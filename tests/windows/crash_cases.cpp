// The last words of a crashing process: the fatal-signal line in the crash log,
// written from the C runtime's signal handler after a real processor fault, and
// the system message box.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "children.h"
#include "core/platform/crash_signals.h"
#include "gui/platform/crash_box.h"
#include "harness.h"
#include "win_support.h"

namespace kestrova::wintest {
namespace {

namespace fs = std::filesystem;

void faults_leave_a_line_in_the_crash_log() {
    const struct {
        const wchar_t* kind;
        const char* line;
    } faults[] = {
        {L"segv", "Fatal Signal: SIGSEGV (11)"},
        {L"fpe", "Fatal Signal: SIGFPE (8)"},
        {L"ill", "Fatal Signal: SIGILL (4)"},
        {L"abort", "Fatal Signal: SIGABRT (22)"},
    };
    TempDir folder(L"kestrova-crash-\u674E\u96F7");
    const fs::path program = copy_of_self(folder.path(), L"kestrova_crash.exe");
    for (const auto& fault : faults) {
        Row row(fault.line);
        const fs::path log = folder.path() / (std::wstring(fault.kind) + L"_crash_log.txt");
        Child child(program,
                    std::wstring(L"child crash ") + fault.kind + L" \"" + log.wstring() + L"\"");
        const auto code = child.wait(20000);
        CHECK_MSG(code.has_value(), "the crashing child did not end");
        CHECK_MSG(*code != 0 && *code != 2, "exit code " + std::to_string(*code));
        const std::string text = read_file(log);
        const std::regex stamp(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] )");
        CHECK_MSG(text.size() > 29 && std::regex_match(text.substr(0, 29), stamp) &&
                      text.substr(29) == std::string(fault.line) + "\n",
                  "the log holds \"" + text + "\"");
    }
}

void runtime_errors_are_appended_in_the_users_data_folder() {
    // An installed program (no build-tree marker) cannot write beside itself under
    // Program Files: its log goes to the user's data folder, here one with a
    // non-ASCII name.
    TempDir folder(L"kestrova-\u674E\u96F7");
    const ScopedEnv appdata(L"APPDATA", folder.path().wstring());
    Child child(copy_of_self(folder.path(), L"kestrova_logs.exe"), L"child crash-log");
    CHECK_EQ(child.wait(20000), std::optional<DWORD>(0));
    const std::string text = read_file(folder.path() / "Kestrova" / "crash_log.txt");
    const std::regex entries(
        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] Runtime Error: first\nTraceback:\n)"
        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] Runtime Error: second \xE6\x9D\x8E\n)");
    CHECK_MSG(std::regex_match(text, entries), "the log holds \"" + text + "\"");
}

// What the second thread saw of the box before it pressed OK.
struct SeenBox {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> buttons;
    bool error_icon = false;
    bool found = false;
};

struct BoxWatch {
    std::wstring caption;
    DWORD owner_thread = 0;
    SeenBox seen;
};

BOOL CALLBACK read_control(HWND control, LPARAM parameter) {
    auto& seen = *reinterpret_cast<SeenBox*>(parameter);
    wchar_t type[64] = {};
    GetClassNameW(control, type, 64);
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    if (lstrcmpiW(type, L"Button") == 0) {
        seen.buttons.push_back(text);
    } else if (lstrcmpiW(type, L"Static") == 0) {
        const LRESULT icon = SendMessageW(control, STM_GETICON, 0, 0);
        if (icon) {
            seen.error_icon = reinterpret_cast<HICON>(icon) ==
                              LoadIconW(nullptr, MAKEINTRESOURCEW(32513));  // IDI_ERROR
        } else if (!text.empty()) {
            seen.texts.push_back(text);
        }
    }
    return TRUE;
}

// Finds the box among the windows of the thread that shows it, reads it, and
// presses its OK button as a user would.
DWORD WINAPI answer_box(void* parameter) {
    auto& watch = *static_cast<BoxWatch*>(parameter);
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline) {
        const HWND box = FindWindowW(L"#32770", watch.caption.c_str());
        if (box && GetWindowThreadProcessId(box, nullptr) == watch.owner_thread &&
            IsWindowVisible(box)) {
            watch.seen.found = true;
            EnumChildWindows(box, read_control, reinterpret_cast<LPARAM>(&watch.seen));
            const HWND ok = GetDlgItem(box, IDOK);
            if (ok) {
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(ok));
            } else {
                PostMessageW(box, WM_CLOSE, 0, 0);
            }
            return 0;
        }
        Sleep(20);
    }
    // A box under another caption would block the case for good: close whatever
    // dialog the thread shows, and let the checks say what was missing.
    EnumThreadWindows(
        watch.owner_thread,
        [](HWND window, LPARAM) {
            wchar_t type[16] = {};
            GetClassNameW(window, type, 16);
            if (lstrcmpW(type, L"#32770") == 0) PostMessageW(window, WM_CLOSE, 0, 0);
            return TRUE;
        },
        0);
    return 1;
}

void crash_box_shows_the_error_until_ok() {
    const struct {
        const char* name;
        std::string text;
    } boxes[] = {
        {"the crash text", "Critical Error:\nboom\n\nSee crash_log.txt"},
        {"non-ASCII text",
         "Critical Error:\nDatei \xC2\xAB\xC3\x9C"
         "bung\xC2\xBB \xE6\x9D\x8E\xE9\x9B\xB7"
         " fehlt\n\nSee crash_log.txt"},
    };
    platform::set_crash_box_handler(nullptr);
    for (const auto& box : boxes) {
        Row row(box.name);
        BoxWatch watch{L"Kestrova Crash", GetCurrentThreadId(), {}};
        const HANDLE answerer = CreateThread(nullptr, 0, answer_box, &watch, 0, nullptr);
        CHECK(answerer != nullptr);
        // Returns only once the box is gone.
        platform::show_crash_box("Kestrova Crash", box.text);
        CHECK_EQ(WaitForSingleObject(answerer, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
        CloseHandle(answerer);
        CHECK_MSG(watch.seen.found, "no box captioned \"Kestrova Crash\" appeared");
        CHECK(watch.seen.texts.size() == 1);
        // The box may show line breaks as CR LF.
        std::wstring shown = watch.seen.texts[0];
        for (auto at = shown.find(L"\r\n"); at != std::wstring::npos; at = shown.find(L"\r\n")) {
            shown.erase(at, 1);
        }
        CHECK_EQ(shown, wide(box.text));
        CHECK_EQ(watch.seen.buttons, std::vector<std::wstring>{L"OK"});
        CHECK_MSG(watch.seen.error_icon, "the box shows no error icon");
    }
}

const Case CRASH_BOX_CASES[] = {
    {"crash_box_shows_the_error_until_ok", crash_box_shows_the_error_until_ok},
};

const Case CRASH_CASES[] = {
    {"crash_runtime_errors_are_appended_in_the_users_data_folder",
     runtime_errors_are_appended_in_the_users_data_folder},
    {"crash_faults_leave_a_line_in_the_crash_log", faults_leave_a_line_in_the_crash_log},
};

}  // namespace

KESTROVA_WINDOWS_CASES(console, CRASH_CASES);
KESTROVA_WINDOWS_CASES(window, CRASH_BOX_CASES);

}  // namespace kestrova::wintest
