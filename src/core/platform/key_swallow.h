// Which key presses the keyboard lock keeps from the system: the shortcuts that
// switch tasks, cycle windows or open the Start menu. Pure, so it is tested
// everywhere, not only on Windows.
#pragma once

namespace kestrova::platform {

// Windows virtual-key numbers of the keys the lock looks at (a namespace of their
// own, since <windows.h> defines VK_TAB and its kin as macros).
namespace vk {
inline constexpr int TAB = 0x09;
inline constexpr int ESCAPE = 0x1B;
inline constexpr int LWIN = 0x5B;
inline constexpr int RWIN = 0x5C;
}  // namespace vk

// True for Alt+Tab, Alt+Esc, Ctrl+Esc (Shift makes no difference) and every press of
// either Windows key, which also takes away every shortcut built on it.
bool should_swallow(int virtual_key, bool alt_held, bool ctrl_held);

}  // namespace kestrova::platform
