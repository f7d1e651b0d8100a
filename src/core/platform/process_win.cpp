// Windows process list from a Toolhelp32 snapshot. The command line of another
// process is not offered by Toolhelp32; the full image path stands in for it, which
// carries the application's name for every copy of the program.
#include <windows.h>

#include <tlhelp32.h>

#include <string>

#include "core/platform/process.h"

namespace kestrova::platform {
namespace {

// The size reported includes the terminator, so L"ab" gives size 3 and a two-character string; the
// second call writes the terminator into the string's own terminator slot.
std::string to_utf8(const wchar_t* wide) {
    if (!wide || !*wide) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// Empty when the process cannot be opened or the query fails. `size` goes in as the buffer's
// capacity in characters and comes back as the path's length.
std::string image_path_of(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = static_cast<DWORD>(sizeof buffer / sizeof buffer[0]);
    std::string path;
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) path = to_utf8(buffer);
    CloseHandle(process);
    return path;
}

}  // namespace

Pid current_pid() { return static_cast<Pid>(GetCurrentProcessId()); }

std::filesystem::path executable_path() {
    wchar_t buffer[MAX_PATH * 4];
    // The returned length excludes the terminator, so the wide string takes exactly the path's
    // characters.
    const DWORD size = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(MAX_PATH * 4));
    if (size == 0) return {};
    return std::filesystem::path(std::wstring(buffer, size));
}

std::vector<ProcessInfo> list_processes() {
    std::vector<ProcessInfo> processes;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        ProcessInfo info;
        info.pid = static_cast<Pid>(entry.th32ProcessID);
        // szExeFile holds the bare file name, while the full path goes into arguments.
        info.image_name = to_utf8(entry.szExeFile);
        const std::string path = image_path_of(entry.th32ProcessID);
        if (path.empty()) continue;  // refused access or already gone
        info.arguments.push_back(path);
        processes.push_back(std::move(info));
    }
    CloseHandle(snapshot);
    return processes;
}

namespace {

// Posts WM_CLOSE to each top-level window of the target process without waiting for it to be
// handled; returning TRUE keeps the enumeration going over all windows.
BOOL CALLBACK close_windows_of(HWND window, LPARAM target) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(target)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

// The result says only whether the enumeration ran, not whether the process had a window or
// closed.
bool request_terminate(Pid pid) {
    // The polite request: ask the process's top-level windows to close.
    return EnumWindows(close_windows_of, static_cast<LPARAM>(pid)) != 0;
}

bool kill_process(Pid pid) {
    // Exit code 1; needs PROCESS_TERMINATE access, so a refused open returns false.
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const BOOL done = TerminateProcess(process, 1);
    CloseHandle(process);
    return done != 0;
}

// A process handle is signalled once the process has ended, so a zero-length wait that times out
// means it still runs. A pid that cannot be opened, whether gone or access-denied, reads as not
// running.
bool is_running(Pid pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const DWORD state = WaitForSingleObject(process, 0);
    CloseHandle(process);
    return state == WAIT_TIMEOUT;
}

}  // namespace kestrova::platform
