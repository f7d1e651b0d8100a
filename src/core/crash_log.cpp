/*
 * Finds where crash_log.txt lives, appends timestamped entries to it, and builds a text call stack
 * for crash reports. The argument-free overloads ask is_development_run for the folder and use
 * that path. When the configured data folder cannot be resolved, the log falls back to a Kestrova
 * folder under the user's application-data directory. Failures while logging are swallowed, so
 * crash handling goes on either way.
 */
#include "core/crash_log.h"

#include <fstream>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#endif

#include "core/clock.h"
#include "core/config.h"
#include "core/paths.h"
#include "core/platform/app_data.h"

namespace kestrova {

std::filesystem::path crash_log_path() { return crash_log_path(is_development_run()); }

std::filesystem::path crash_log_path(bool development_run) {
    try {
        // get_data_dir can throw, for example when the configuration cannot be read; the catch
        // below handles that case.
        return get_data_dir(development_run) / "crash_log.txt";
    } catch (const std::exception&) {
        // A configuration that cannot be read must not lose the crash's line.
        const std::filesystem::path folder = platform::user_app_data_dir() / "Kestrova";
        // The error_code overload keeps a failure to create the folder from throwing; the path is
        // still returned, and opening it later simply fails.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        return folder / "crash_log.txt";
    }
}

void log_error(const std::string& message) { log_error(message, crash_log_path()); }

void log_error(const std::string& message, const std::filesystem::path& log_file) {
    try {
        // Append mode never truncates earlier entries, and binary mode writes the "\n" unchanged
        // on every platform.
        std::ofstream out(log_file, std::ios::app | std::ios::binary);
        if (!out) return;
        const std::string entry =
            "[" + clock::local_timestamp(clock::now(), ' ') + "] " + message + "\n";
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
    } catch (...) {
        // The log is a courtesy; never let it stop the crash handling.
    }
}

std::string diagnostic_trace(const char* error_type) {
    std::string trace = "Traceback:";
#if defined(__GLIBC__)
    if (error_type) {
        int status = 0;
        // On success (status 0) `readable` is a malloc'd string that is freed below; on failure it
        // is null, which std::free accepts.
        char* readable = abi::__cxa_demangle(error_type, nullptr, nullptr, &status);
        trace += std::string("\n  exception type: ") + (status == 0 ? readable : error_type);
        std::free(readable);
    }
    // At most 64 frames are captured, so deeper stacks are cut off.
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (symbols) {
        // Starting at 1 skips the frame of diagnostic_trace itself.
        for (int i = 1; i < count; ++i) trace += std::string("\n  ") + symbols[i];
        std::free(symbols);
    }
#else
    if (error_type) trace += std::string("\n  exception type: ") + error_type;
#endif
    return trace;
}

}  // namespace kestrova
