// Hardcore mode around a study session: the window kept on top or full screen,
// task-switching keys blocked and the taskbar hidden, each as the configuration
// asks when the session starts, and undone in reverse at its end or at close.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace kestrova {

class HardcoreMode {
public:
    struct Applied {
        bool always_on_top = false;
        bool fullscreen = false;
        bool block_keys = false;
        bool hide_taskbar = false;
    };

    explicit HardcoreMode(QWidget& window);

    // Reads the configuration afresh; does nothing unless hardcore.enabled.
    void apply();
    // Undoes what apply() turned on; nothing when hardcore mode is not active.
    void undo();

    bool active() const { return active_; }
    const Applied& applied() const { return applied_; }
    // True while the window system has given this window the keyboard (X11).
    bool keyboard_held() const { return !keyboard_window_.isNull(); }

private:
    // Asks the window system for the keyboard on the window's own handle, so keys
    // still reach the focused widget and the window's boxes. A window manager may
    // map the window later than asked: an early refusal is tried again.
    void hold_keyboard();
    void release_keyboard();

    QWidget& window_;
    bool active_ = false;
    Applied applied_;
    std::optional<Qt::WindowFlags> saved_flags_;
    bool wants_keyboard_ = false;
    QPointer<QWindow> keyboard_window_;
    QTimer keyboard_retry_;
};

}  // namespace kestrova
