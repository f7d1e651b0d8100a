/*
 * Logs fatal C-runtime signals on Windows. install_crash_signal_handlers copies the wide log path
 * into a fixed global and registers on_fatal_signal with std::signal for each listed signal. The
 * handler formats the line into a local 160-byte array with two small helpers, taking the local
 * time straight from GetLocalTime, appends it to the file with CreateFileW and WriteFile, and
 * re-raises the signal.
 */
#include <windows.h>

#include <csignal>
#include <cstring>
#include <cwchar>

#include "core/platform/crash_signals.h"

namespace kestrova::platform {

namespace {

// SIGBUS is left out; the Windows C runtime has no such signal.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL};

// Wide characters, so a path with characters outside the ANSI code page still opens.
wchar_t log_path[MAX_PATH * 4] = {};

// Copies until the terminator or until `capacity`; overflow is dropped and the line is never
// NUL-terminated.
void append(char* line, std::size_t& used, std::size_t capacity, const char* part) {
    while (*part && used < capacity) line[used++] = *part++;
}

// Same scheme as the POSIX Line::number but unsigned only: digits are collected backwards,
// zero-padded to `width`, then reversed; 5 with width 2 gives "05".
void append_number(char* line, std::size_t& used, std::size_t capacity, unsigned long value,
                   int width) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 16);
    while (count < width && count < 16) digits[count++] = '0';
    while (count > 0 && used < capacity) line[used++] = digits[--count];
}

const char* signal_name(int number) {
    switch (number) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "signal";
    }
}

void on_fatal_signal(int number) {
    char line[160];
    std::size_t used = 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    append(line, used, sizeof line, "[");
    append_number(line, used, sizeof line, now.wYear, 4);
    append(line, used, sizeof line, "-");
    append_number(line, used, sizeof line, now.wMonth, 2);
    append(line, used, sizeof line, "-");
    append_number(line, used, sizeof line, now.wDay, 2);
    append(line, used, sizeof line, " ");
    append_number(line, used, sizeof line, now.wHour, 2);
    append(line, used, sizeof line, ":");
    append_number(line, used, sizeof line, now.wMinute, 2);
    append(line, used, sizeof line, ":");
    append_number(line, used, sizeof line, now.wSecond, 2);
    append(line, used, sizeof line, ".");
    // Milliseconds scaled to a six-digit microsecond field to match the POSIX line; 250 ms prints
    // as "250000".
    append_number(line, used, sizeof line, now.wMilliseconds * 1000UL, 6);
    append(line, used, sizeof line, "] Fatal Signal: ");
    append(line, used, sizeof line, signal_name(number));
    append(line, used, sizeof line, " (");
    append_number(line, used, sizeof line, static_cast<unsigned long>(number), 1);
    append(line, used, sizeof line, ")\n");

    // FILE_APPEND_DATA writes at the end of the file; OPEN_ALWAYS creates it on first use, and the
    // share flags let other handles read or write it meanwhile.
    const HANDLE file = CreateFileW(log_path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // One WriteFile call; `written` is not checked afterwards.
        WriteFile(file, line, static_cast<DWORD>(used), &written, nullptr);
        CloseHandle(file);
    }
    // The C runtime reset the handler to the default before calling it.
    std::raise(number);
}

}  // namespace

// A path that does not fit the buffer installs nothing. A second call overwrites the path and
// registers the same handler again.
void install_crash_signal_handlers(const std::filesystem::path& log_file) {
    const std::wstring path = log_file.wstring();
    if (path.size() >= sizeof log_path / sizeof log_path[0]) return;
    std::wmemcpy(log_path, path.c_str(), path.size() + 1);
    for (const int number : FATAL_SIGNALS) std::signal(number, on_fatal_signal);
}

}  // namespace kestrova::platform
