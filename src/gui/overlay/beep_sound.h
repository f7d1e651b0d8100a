// One warning tone through the operating system's own sound facility. Blocks the
// calling thread for about the tone's duration plus a short play-out; call it from a
// worker thread.
#pragma once

namespace kestrova::platform {

void play_beep(int frequency_hz, int duration_ms);

}  // namespace kestrova::platform
