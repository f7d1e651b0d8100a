// The main window's screens, in stack order (the order of the navigation buttons).
#pragma once

namespace kestrova {

enum class ScreenIndex {
    Dashboard,
    Library,
    StudyMode,
    MCQPractice,
    Recall,
    Analytics,
    Settings,
};

inline constexpr int SCREEN_COUNT = 7;

constexpr int stack_position(ScreenIndex index) { return static_cast<int>(index); }

}  // namespace kestrova
