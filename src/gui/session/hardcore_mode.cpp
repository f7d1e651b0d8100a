/*
 * Applies session lock-downs to one window as the hardcore section of the configuration asks when
 * apply runs, and records each in applied_ so undo reverses exactly those. apply does nothing when
 * hardcore mode is disabled or already active; undo does nothing unless it is active. On the xcb
 * platform, blocking keys also asks for a window-system keyboard grab, retried every 100 ms until
 * granted or released. Blocking keys or hiding the taskbar writes a marker in the data folder,
 * which undo clears.
 */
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
    // When the data folder cannot be found, the marker calls receive an empty path.
    try {
        return get_data_dir();
    } catch (const std::exception&) {
        return {};
    }
}

constexpr int KEYBOARD_RETRY_MS = 100;

}  // namespace

HardcoreMode::HardcoreMode(QWidget& window) : window_(window) {
    keyboard_retry_.setInterval(KEYBOARD_RETRY_MS);
    QObject::connect(&keyboard_retry_, &QTimer::timeout, [this] { hold_keyboard(); });
}

void HardcoreMode::hold_keyboard() {
    // Stops retrying once the grab is held or is no longer wanted, since release_keyboard clears
    // wants_keyboard_.
    if (!wants_keyboard_ || keyboard_held()) {
        keyboard_retry_.stop();
        return;
    }
    window_.winId();  // a native window to hold the keyboard on
    QWindow* handle = window_.windowHandle();
    // A refusal, for example before the window manager has mapped the window, returns false and
    // leads to a retry.
    if (handle && handle->setKeyboardGrabEnabled(true)) {
        keyboard_window_ = handle;
        keyboard_retry_.stop();
    } else if (!keyboard_retry_.isActive()) {
        keyboard_retry_.start();
    }
}

void HardcoreMode::release_keyboard() {
    wants_keyboard_ = false;
    keyboard_retry_.stop();
    // QPointer nulls itself if the QWindow was destroyed, so a stale handle is never used here.
    if (keyboard_window_) keyboard_window_->setKeyboardGrabEnabled(false);
    keyboard_window_.clear();
}

void HardcoreMode::apply() {
    const AppConfig config = load_config();
    // The configuration is read on every call, so edits made between sessions take effect.
    if (!config.hardcore.enabled || active_) return;
    active_ = true;
    applied_ = {};
    say("Applying hardcore mode");
    if (config.hardcore.always_on_top) {
        // setWindowFlags hides a visible widget, hence the show() after it; the old flags are kept
        // for undo.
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
        // itself, at the window system: a widget-level grab would take every key
        // away from the recall editor and the session's boxes.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            wants_keyboard_ = true;
            hold_keyboard();
        }
        applied_.block_keys = true;
        say("Keyboard hook started");
    }
    if (config.hardcore.hide_taskbar) {
        platform::hide_taskbar();
        applied_.hide_taskbar = true;
        say("Taskbar hidden");
    }
    // A marker is written only for changes that reach outside this window, which the next start
    // would have to restore.
    if (applied_.block_keys || applied_.hide_taskbar) mark_hardcore_applied(marker_folder());
}

void HardcoreMode::undo() {
    if (!active_) return;
    say("Removing hardcore mode");
    // Steps run in the reverse order of apply().
    if (applied_.block_keys) {
        platform::stop_hook();
        release_keyboard();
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
        // Left alone if the user already left full screen.
        if (window_.isFullScreen()) window_.showNormal();
        say("Exited fullscreen");
    }
    if (applied_.block_keys || applied_.hide_taskbar) clear_hardcore_mark(marker_folder());
    // Clearing applied_ and active_ last lets the next apply start from nothing.
    applied_ = {};
    active_ = false;
}

}  // namespace kestrova
