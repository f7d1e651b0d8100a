// What every overlay test starts from: the default configuration and theme, and no
// diagnostic log of an earlier test.
#pragma once

#include <QFile>
#include <QString>

#include "core/config.h"
#include "gui/kit/styles.h"

namespace kestrova::test {

inline void reset_overlay_state() {
    kestrova::save_config(kestrova::AppConfig{});
    kestrova::activate_theme(kestrova::DEFAULT_THEME);
    QFile::remove(QStringLiteral("overlay_debug.log"));
}

inline void save_eyetrack(bool show_overlay, bool enable_flashing,
                          const std::string& message = "LOOK AT THE SCREEN!") {
    kestrova::AppConfig config;
    config.eyetrack.show_overlay = show_overlay;
    config.eyetrack.enable_flashing = enable_flashing;
    config.eyetrack.overlay_message = message;
    kestrova::save_config(config);
}

inline QString overlay_log() {
    QFile log(QStringLiteral("overlay_debug.log"));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(log.readAll());
}

}  // namespace kestrova::test
