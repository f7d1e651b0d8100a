// Fixtures of the Windows test program: temporary folders, environment values
// that are put back, child processes made from copies of this program.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::wintest {

// A fresh folder under the system's temporary folder, removed with its contents.
// `name` may hold any characters (the cases use non-ASCII ones on purpose).
class TempDir {
public:
    explicit TempDir(const std::wstring& name = L"kestrova-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets (or, with std::nullopt, removes) a variable of the C runtime's and the
// process's environment through the wide calls, and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const std::wstring& name, const std::optional<std::wstring>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

void set_env(const std::wstring& name, const std::optional<std::wstring>& value);
// The variable as the C runtime sees it.
std::optional<std::wstring> crt_env(const std::wstring& name);
// The variable as the process environment block holds it (set but empty counts).
std::optional<std::wstring> process_env(const std::wstring& name);

// Runs this program with another working folder and restores it.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& folder);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path previous_;
};

// A child process; ended at once if still running when the object goes.
class Child {
public:
    // `arguments` follows the program on the command line.
    Child(const std::filesystem::path& program, const std::wstring& arguments);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    DWORD pid() const { return info_.dwProcessId; }
    // The exit code once the child ended within `limit_ms`, else nothing.
    std::optional<DWORD> wait(DWORD limit_ms);
    bool running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    // Ends it at once, as the task manager would: nothing more runs in it.
    void kill() { TerminateProcess(info_.hProcess, 1); }

private:
    PROCESS_INFORMATION info_{};
};

// Runs `undo` when the scope ends, also when a check fails inside it: a failed
// case must not leave the taskbar hidden or a hook installed for the next one.
template <typename Undo>
class AtExit {
public:
    explicit AtExit(Undo undo) : undo_(undo) {}
    ~AtExit() { undo_(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    Undo undo_;
};

// A copy of this program under another file name: children made of it are told
// apart from every other process by their image name.
std::filesystem::path copy_of_self(const std::filesystem::path& folder, const std::wstring& name);

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& text);

// Handles the messages of this thread until `done` returns true or about
// `limit_ms` have passed; returns what `done` said last.
template <typename Done>
bool pump_until(Done done, DWORD limit_ms) {
    const ULONGLONG deadline = GetTickCount64() + limit_ms;
    while (!done()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

}  // namespace kestrova::wintest
