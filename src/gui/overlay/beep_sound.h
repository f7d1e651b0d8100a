// One warning tone through the operating system's own sound facility. Blocks the
// calling thread for at most the tone's duration; call it from a worker thread.
#pragma once

namespace kestrova::platform {

void play_beep(int frequency_hz, int duration_ms);

}  // namespace kestrova::platform
