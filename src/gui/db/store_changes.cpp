/*
 * Emits the change signal directly on the object's own thread and queues it from any other thread.
 */
#include "gui/db/store_changes.h"

#include <QThread>

namespace kestrova {

void StoreChanges::tell(DataChanges what) {
    if (QThread::currentThread() == thread()) {
        Q_EMIT changed(what);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, what] { Q_EMIT changed(what); }, Qt::QueuedConnection);
}

}  // namespace kestrova
