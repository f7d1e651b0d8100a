/*
 * Returns Qt's writable generic data location as a filesystem path.
 */
#include <QStandardPaths>

#include "core/platform/app_data.h"

namespace kestrova::platform {

std::filesystem::path user_app_data_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

}  // namespace kestrova::platform
