/*
 * Records in the data folder that hardcore mode is on, and undoes the keyboard hook and the hidden
 * taskbar when the normal undo cannot run. mark_hardcore_applied publishes the marker path through
 * the applied flag and installs a terminate handler once. release_hardcore_on_crash uses that flag
 * so only one caller releases, and clear_hardcore_mark drops the flag. Failures are printed rather
 * than thrown.
 */
#include "core/hardcore_marker.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "core/console.h"
#include "core/platform/keyboard_lock.h"
#include "core/platform/taskbar.h"

namespace kestrova {
namespace fs = std::filesystem;

namespace {

constexpr const char* MARKER_NAME = "hardcore_active";

fs::path marker_path(const fs::path& data_dir) { return data_dir / MARKER_NAME; }

// The marker this process wrote; published by `applied` so the crash handlers, which
// may run on any thread, read it only after it is complete.
fs::path applied_marker;
std::atomic<bool> applied{false};

std::terminate_handler previous_terminate = nullptr;

// Releases first, then hands over to the handler that was installed before; abort ends the process
// if there was none or if it returned.
[[noreturn]] void release_then_terminate() {
    release_hardcore_on_crash();
    if (previous_terminate) previous_terminate();
    std::abort();
}

void arm_terminate_release() {
    static std::atomic<bool> armed{false};
    // Installing only once keeps previous_terminate from becoming release_then_terminate itself,
    // which would then call itself forever.
    if (!armed.exchange(true)) previous_terminate = std::set_terminate(release_then_terminate);
}

void remove_marker(const fs::path& marker) {
    std::error_code error;
    fs::remove(marker, error);
    if (error) {
        console::print(console::Category::Hardcore, "[Hardcore] Cannot remove ", marker.string(),
                       ": ", error.message());
    }
}

}  // namespace

void mark_hardcore_applied(const fs::path& data_dir) {
    try {
        const fs::path marker = marker_path(data_dir);
        // The path is written before the flag is stored, so a handler that sees true reads a
        // finished path.
        if (!applied.load()) applied_marker = marker;
        applied.store(true);
        arm_terminate_release();
        std::ofstream out(marker, std::ios::trunc);
        out << "hardcore mode applied\n";
        out.close();
        // The stream state after close also reports a failed open or a failed flush.
        if (!out)
            console::print(console::Category::Hardcore, "[Hardcore] Cannot write ",
                           marker.string());
    } catch (const std::exception& error) {
        console::print(console::Category::Hardcore,
                       "[Hardcore] Cannot write the marker: ", error.what());
    }
}

void clear_hardcore_mark(const fs::path& data_dir) {
    // Cleared before the removal, so crash handlers stop acting on this marker from here on.
    applied.store(false);
    try {
        remove_marker(marker_path(data_dir));
    } catch (const std::exception&) {
        // Only building the message can throw here; the marker is the next start's care.
    }
}

bool restore_after_unclean_exit(const fs::path& data_dir) {
    const fs::path marker = marker_path(data_dir);
    std::error_code error;
    // A folder that cannot be read counts as no marker: false, no throw.
    if (!fs::exists(marker, error)) return false;
    platform::stop_hook();
    platform::show_taskbar();
    remove_marker(marker);
    console::print(console::Category::Hardcore,
                   "[Hardcore] Restored the taskbar after an unclean exit");
    return true;
}

void release_hardcore_on_crash() noexcept {
    // The exchange lets exactly one caller through per apply, even with several handlers on
    // several threads; after clear_hardcore_mark it returns at once.
    if (!applied.exchange(false)) return;
    try {
        platform::stop_hook();
        platform::show_taskbar();
        std::error_code error;
        fs::remove(applied_marker, error);
    } catch (...) {
        // The process is dying already; what could be released has been.
    }
}

}  // namespace kestrova
