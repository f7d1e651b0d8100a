/*
 * Decides from the key code and the held Alt and Ctrl state whether a key press is swallowed.
 */
#include "core/platform/key_swallow.h"

namespace kestrova::platform {

bool should_swallow(int virtual_key, bool alt_held, bool ctrl_held) {
    if (virtual_key == vk::LWIN || virtual_key == vk::RWIN) return true;
    if (alt_held && (virtual_key == vk::TAB || virtual_key == vk::ESCAPE)) return true;
    return ctrl_held && virtual_key == vk::ESCAPE;
}

}  // namespace kestrova::platform
