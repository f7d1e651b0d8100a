#include "gui/session/hardcore_mode.h"

#include <QGuiApplication>

#include "core/config.h"
#include "core/console.h"
#include "core/hardcore_marker.h"
#include "core/platform/keyboard_lock.h"
#include "core/platform/taskbar.h"

namespace kestrova {

namespace {

void say(const char* line) { console::print(console::Category::Hardcore, "[MainWindow] ", line); }

// A marker in the data folder lets the next start restore the taskbar when the
// program ends without undoing hardcore mode.
std::filesystem::path marker_folder() {
    try {
        return get_data_dir();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void HardcoreMode::apply() {
    const AppConfig config = load_config();
    if (!config.hardcore.enabled || active_) return;
    active_ = true;
    applied_ = {};
    say("Applying hardcore mode");
    if (config.hardcore.always_on_top) {
        saved_flags_ = window_.windowFlags();
        window_.setWindowFlags(*saved_flags_ | Qt::WindowStaysOnTopHint);
        window_.show();
        applied_.always_on_top = true;
        say("Window set to always-on-top");
    }
    if (config.hardcore.fullscreen) {
        window_.showFullScreen();
        applied_.fullscreen = true;
        say("Window set to fullscreen");
    }
    if (config.hardcore.block_alt_tab) {
        platform::start_hook();
        // Where no system-wide hook exists (X11), the window holds the keyboard
        // itself.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            window_.grabKeyboard();
            keyboard_grabbed_ = true;
        }
        applied_.block_keys = true;
        say("Keyboard hook started");
    }
    if (config.hardcore.hide_taskbar) {
        platform::hide_taskbar();
        applied_.hide_taskbar = true;
        say("Taskbar hidden");
    }
    if (applied_.block_keys || applied_.hide_taskbar) mark_hardcore_applied(marker_folder());
}

void HardcoreMode::undo() {
    if (!active_) return;
    say("Removing hardcore mode");
    if (applied_.block_keys) {
        platform::stop_hook();
        if (keyboard_grabbed_) window_.releaseKeyboard();
        keyboard_grabbed_ = false;
        say("Keyboard hook stopped");
    }
    if (applied_.hide_taskbar) {
        platform::show_taskbar();
        say("Taskbar restored");
    }
    if (applied_.always_on_top && saved_flags_) {
        window_.setWindowFlags(*saved_flags_);
        window_.show();
        saved_flags_.reset();
        say("Window flags restored");
    }
    if (applied_.fullscreen) {
        if (window_.isFullScreen()) window_.showNormal();
        say("Exited fullscreen");
    }
    if (applied_.block_keys || applied_.hide_taskbar) clear_hardcore_mark(marker_folder());
    applied_ = {};
    active_ = false;
}

}  // namespace kestrova
