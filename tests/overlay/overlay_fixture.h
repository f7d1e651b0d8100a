// What every overlay test starts from: the default configuration and theme, and no
// diagnostic lines of an earlier test. The overlay's steps are read from its
// logging category, where the program writes them.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/config.h"
#include "gui/kit/styles.h"

namespace kestrova::test {

inline QStringList& overlay_lines() {
    static QStringList lines;
    return lines;
}

// Once per program: the overlay's debug lines are switched on and kept; every
// other message goes where it went before.
inline void capture_overlay_log() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.gui.overlay.debug=true"));
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (context.category && qstrcmp(context.category, "kestrova.gui.overlay") == 0) {
                overlay_lines() << message;
                return;
            }
            if (previous) previous(type, context, message);
        });
}

inline void reset_overlay_state() {
    kestrova::save_config(kestrova::AppConfig{});
    kestrova::activate_theme(kestrova::DEFAULT_THEME);
    capture_overlay_log();
    overlay_lines().clear();
}

inline void save_eyetrack(bool show_overlay, bool enable_flashing,
                          const std::string& message = "LOOK AT THE SCREEN!") {
    kestrova::AppConfig config;
    config.eyetrack.show_overlay = show_overlay;
    config.eyetrack.enable_flashing = enable_flashing;
    config.eyetrack.overlay_message = message;
    kestrova::save_config(config);
}

inline QString overlay_log() { return overlay_lines().join(QLatin1Char('\n')); }

}  // namespace kestrova::test
