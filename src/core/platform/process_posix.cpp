/*
 * Reads processes from /proc: each all-digit entry is a pid, its exe link gives the image name and
 * its cmdline file the arguments. Ending a process sends SIGTERM or SIGKILL, and is_running
 * combines a signal-0 probe with the state letter from stat.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/platform/process.h"

namespace kestrova::platform {
namespace {

// An unreadable or missing file yields an empty string.
std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The state letter of /proc/<pid>/stat, which follows the parenthesised name.
char process_state(Pid pid) {
    const std::string stat = read_whole("/proc/" + std::to_string(pid) + "/stat");
    // Searches from the right because the name in parentheses may itself contain ')' or spaces; in
    // "12 (a) b) S 1" the state is 'S'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return '?';
    return stat[close + 2];
}

// cmdline ends every argument with a NUL, so "a\0b\0" gives {"a", "b"}; empty arguments between
// NULs are kept, a trailing piece without a NUL is kept too.
std::vector<std::string> split_nul(const std::string& raw) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : raw) {
        if (c == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

}  // namespace

Pid current_pid() { return static_cast<Pid>(::getpid()); }

std::filesystem::path executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path on failure.
    return ec ? std::filesystem::path() : path;
}

std::vector<ProcessInfo> list_processes() {
    std::vector<ProcessInfo> processes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are processes; "self", "cpuinfo" and the like are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessInfo info;
        info.pid = std::stoll(name);
        std::error_code link_ec;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", link_ec);
        if (link_ec) continue;  // gone, a kernel thread, or not ours to read
        std::string image = exe.filename().string();
        // A replaced binary shows as "name (deleted)".
        if (const auto pos = image.find(" (deleted)"); pos != std::string::npos) image.resize(pos);
        info.image_name = image;
        info.arguments = split_nul(read_whole(entry.path() / "cmdline"));
        processes.push_back(std::move(info));
    }
    return processes;
}

bool request_terminate(Pid pid) { return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0; }

bool kill_process(Pid pid) { return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0; }

bool is_running(Pid pid) {
    // Signal 0 only checks existence; EPERM means the process exists but is someone else's, so it
    // goes on to the state check.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    const char state = process_state(pid);
    // '?' means stat could not be read or parsed, 'Z' a zombie, 'X' a dead process.
    return state != '?' && state != 'Z' && state != 'X';
}

}  // namespace kestrova::platform
