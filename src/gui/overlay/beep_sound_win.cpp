#include <windows.h>

#include "gui/overlay/beep_sound.h"

namespace kestrova::platform {

void play_beep(int frequency_hz, int duration_ms) {
    // Beep accepts 37..32767 Hz; anything else would fail without a sound.
    if (frequency_hz < 37 || frequency_hz > 32767 || duration_ms <= 0) return;
    Beep(static_cast<DWORD>(frequency_hz), static_cast<DWORD>(duration_ms));
}

}  // namespace kestrova::platform
