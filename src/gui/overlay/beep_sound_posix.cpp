#include <QApplication>
#include <QMetaObject>

#include "gui/overlay/beep_sound.h"

namespace kestrova::platform {

// Without a tone generator of its own the desktop's bell stands in for the tone, so
// pitch and length are the desktop's. The bell belongs to the interface thread, hence
// the hand-over.
void play_beep(int /*frequency_hz*/, int /*duration_ms*/) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return;
    QMetaObject::invokeMethod(
        application, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

}  // namespace kestrova::platform
