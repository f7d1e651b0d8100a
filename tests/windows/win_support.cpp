/*
 * Provides the Windows test fixtures: temporary folders named by process id and a counter,
 * environment setters that keep the C runtime's copy and the process block in step, scoped
 * restoring of variables and the working folder, and child processes whose output is discarded.
 * ScopedEnv records the value with process_env before calling set_env, and its destructor passes
 * that value back to set_env. A variable that was set but empty therefore returns as empty rather
 * than being removed.
 */
#include "win_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "harness.h"

namespace kestrova::wintest {

namespace fs = std::filesystem;

TempDir::TempDir(const std::wstring& name) {
    // Together with the process id, the counter keeps names unique between folders of one process
    // and between test runs that happen at the same time.
    static unsigned counter = 0;
    wchar_t base[MAX_PATH + 1];
    // The returned length leaves out the terminating null, so the string is built from exactly
    // that many characters.
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0) throw std::runtime_error("no temporary folder");
    path_ =
        fs::path(std::wstring(base, length)) /
        (name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
    // Clears a leftover folder from an earlier process that had the same id.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder still in use simply
    // stays behind.
    fs::remove_all(path_, ec);
}

void set_env(const std::wstring& name, const std::optional<std::wstring>& value) {
    // _wputenv_s with an empty value removes the variable from both environments.
    _wputenv_s(name.c_str(), value ? value->c_str() : L"");
    // After that removal, an empty value is written back into the process block only, so
    // process_env then reports it as set but empty while crt_env reports nothing.
    if (value && value->empty()) SetEnvironmentVariableW(name.c_str(), L"");
}

std::optional<std::wstring> crt_env(const std::wstring& name) {
    if (const wchar_t* value = _wgetenv(name.c_str())) return std::wstring(value);
    return std::nullopt;
}

std::optional<std::wstring> process_env(const std::wstring& name) {
    // A result of zero means either a missing variable or an empty one; clearing the error first
    // lets ERROR_ENVVAR_NOT_FOUND tell the two apart.
    SetLastError(ERROR_SUCCESS);
    // With no buffer, the result counts the terminating null; for "abc" it is 4, the second call
    // returns 3, and the resize drops the null.
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::wstring();
    }
    std::wstring value(size, L'\0');
    const DWORD written = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    value.resize(written);
    return value;
}

ScopedEnv::ScopedEnv(const std::wstring& name, const std::optional<std::wstring>& value)
    : name_(name), previous_(process_env(name)) {
    set_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_, previous_); }

ScopedCurrentDir::ScopedCurrentDir(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

Child::Child(const fs::path& program, const std::wstring& arguments) {
    std::wstring command = L"\"" + program.wstring() + L"\" " + arguments;
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    // What a child prints (the C runtime's abort message among it) goes nowhere, so
    // that a passing run stays quiet.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nowhere = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nowhere;
    startup.hStdOutput = nowhere;
    startup.hStdError = nowhere;
    // Handle inheritance is on so the child receives the inheritable NUL handle as its three
    // standard handles.
    const BOOL started = CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &info_);
    // The error is read before CloseHandle, which could overwrite it.
    const DWORD error = GetLastError();
    if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
    if (!started) {
        throw std::runtime_error("cannot start " + utf8(program.wstring()) + " (error " +
                                 std::to_string(error) + ")");
    }
}

Child::~Child() {
    if (running()) {
        TerminateProcess(info_.hProcess, 99);
        // Waits up to 5 s for the terminated child to stop before its handles are closed.
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

std::optional<DWORD> Child::wait(DWORD limit_ms) {
    // A timeout and a failed wait both give nothing.
    if (WaitForSingleObject(info_.hProcess, limit_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

fs::path copy_of_self(const fs::path& folder, const std::wstring& name) {
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    const fs::path copy = folder / name;
    // FALSE lets the copy overwrite an earlier file of the same name.
    if (length == 0 || !CopyFileW(self, copy.wstring().c_str(), FALSE)) {
        throw std::runtime_error("cannot copy the test program to " + utf8(copy.wstring()));
    }
    return copy;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + utf8(file.wstring()));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // The stream state is checked after the write, so a file that failed to open is also reported
    // here.
    if (!out) throw std::runtime_error("cannot write " + utf8(file.wstring()));
}

}  // namespace kestrova::wintest
