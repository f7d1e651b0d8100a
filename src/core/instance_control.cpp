/*
 * Ends older copies of the program at start. The replaced instance is waited for first;
 * take_replaced_instance reads its PID from an environment variable once and removes the variable.
 * Then each process with the same executable name, compared in lower case, whose arguments mention
 * "kestrova" is asked to end. It is killed if it outlives its deadline.
 */
#include "core/instance_control.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

#include "core/console.h"
#include "core/platform/process.h"

namespace kestrova {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An empty argument list never matches; the joined text is lower-cased, so any capitalisation of
// the name counts.
bool mentions_application(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    std::string joined;
    for (const auto& argument : arguments) {
        if (!joined.empty()) joined += ' ';
        joined += argument;
    }
    return lower(joined).find("kestrova") != std::string::npos;
}

// Polls every 20 ms; with kill_after at zero the loop is skipped, and a process still running is
// killed at once.
void end_process(platform::Pid pid, std::chrono::milliseconds kill_after) {
    platform::request_terminate(pid);
    const auto deadline = std::chrono::steady_clock::now() + kill_after;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!platform::is_running(pid)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (platform::is_running(pid)) platform::kill_process(pid);
}

}  // namespace

platform::Pid take_replaced_instance() {
    const char* value = std::getenv(REPLACED_INSTANCE_VARIABLE);
    platform::Pid pid = 0;
    if (value) {
        try {
            // stoll reads leading digits, so "123abc" gives 123; text out of range throws and is
            // caught.
            pid = std::stoll(value);
        } catch (const std::exception&) {
            pid = 0;  // not a number: nothing to wait for
        }
#ifdef _WIN32
        _putenv_s(REPLACED_INSTANCE_VARIABLE, "");
#else
        unsetenv(REPLACED_INSTANCE_VARIABLE);
#endif
    }
    // Zero and negative numbers both mean none.
    return pid > 0 ? pid : 0;
}

int close_existing_instances(const InstanceScanOptions& options) {
    const platform::Pid self = platform::current_pid();
    // The own PID would always be running and would cost the full wait.
    if (options.replaced != 0 && options.replaced != self) {
        const auto deadline = std::chrono::steady_clock::now() + options.replaced_wait;
        while (platform::is_running(options.replaced) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const std::string own_image =
        lower(options.image_name.empty() ? platform::executable_path().filename().string()
                                         : options.image_name);
    int ended = 0;
    // Without a name the scan is skipped and ended stays 0.
    if (!own_image.empty()) {
        for (const auto& process : platform::list_processes()) {
            if (process.pid == self) continue;
            if (lower(process.image_name) != own_image) continue;
            if (!mentions_application(process.arguments)) continue;
            if (!platform::is_running(process.pid)) continue;  // zombie or gone
            console::print(console::Category::App, "Closing existing instance: PID ", process.pid);
            end_process(process.pid, options.kill_after);
            ++ended;
        }
    }
    // The pause runs even when nothing was ended.
    std::this_thread::sleep_for(options.pause_after);
    return ended;
}

}  // namespace kestrova
