// Hides the Windows taskbar (on every monitor) and its Start button during hardcore
// mode, and shows them again. Holds no state: both may be repeated. Elsewhere there
// is no taskbar to hide and both do nothing.
#pragma once

namespace kestrova::platform {

void hide_taskbar();
void show_taskbar();

}  // namespace kestrova::platform
