// A file in the data folder that says hardcore mode is applied. A crash or a kill
// never reaches the window's undo, so the next start finds the file and gives the
// user back the taskbar and the keyboard; in-process failures release them at once.
#pragma once

#include <filesystem>

namespace kestrova {

// Writes the marker and arms the release on std::terminate. A folder that cannot be
// written only prints; nothing throws.
void mark_hardcore_applied(const std::filesystem::path& data_dir);

// Removes the marker after a normal undo of hardcore mode. Never throws.
void clear_hardcore_mark(const std::filesystem::path& data_dir);

// At start: when the marker is there, stops the keyboard lock, shows the taskbar,
// removes the marker, prints "[Hardcore] Restored the taskbar after an unclean exit"
// and returns true. Without a marker: false, nothing printed.
bool restore_after_unclean_exit(const std::filesystem::path& data_dir);

// For the crash handlers: when this process applied hardcore mode and has not undone
// it, stops the keyboard lock, shows the taskbar and removes the marker. Never throws.
void release_hardcore_on_crash() noexcept;

}  // namespace kestrova
