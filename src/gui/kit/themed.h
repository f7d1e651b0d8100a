// A widget that restyles itself from the active palette. The window asks every
// such widget again when the theme changes.
#pragma once

class QWidget;

namespace kestrova {

class Themed {
public:
    virtual ~Themed() = default;
    virtual void update_theme() = 0;
};

// update_theme() of every themed widget below `root` (not of `root` itself), each
// widget's children before the widget itself.
void update_themed_children(const QWidget* root);

}  // namespace kestrova
