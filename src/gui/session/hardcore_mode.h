// Hardcore mode around a study session: the window kept on top or full screen,
// task-switching keys blocked and the taskbar hidden, each as the configuration
// asks when the session starts, and undone in reverse at its end or at close.
#pragma once

#include <QWidget>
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

    explicit HardcoreMode(QWidget& window) : window_(window) {}

    // Reads the configuration afresh; does nothing unless hardcore.enabled.
    void apply();
    // Undoes what apply() turned on; nothing when hardcore mode is not active.
    void undo();

    bool active() const { return active_; }
    const Applied& applied() const { return applied_; }

private:
    QWidget& window_;
    bool active_ = false;
    Applied applied_;
    std::optional<Qt::WindowFlags> saved_flags_;
    bool keyboard_grabbed_ = false;
};

}  // namespace kestrova
