/*
 * run() executes on the worker's own thread and plays the stored tone there through play_beep.
 */
#include "gui/overlay/beep_worker.h"

#include "gui/overlay/beep_sound.h"

namespace kestrova {

BeepWorker::BeepWorker(int frequency_hz, int duration_ms, QObject* parent)
    : QThread(parent), frequency_hz_(frequency_hz), duration_ms_(duration_ms) {}

void BeepWorker::run() { platform::play_beep(frequency_hz_, duration_ms_); }

}  // namespace kestrova
