#include "gui/views/settings/app_restart.h"

#include "core/console.h"
#include "core/instance_control.h"

#include <QCoreApplication>
#include <QProcess>

namespace kestrova {

namespace {

std::function<void()>& restart_handler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void AppRestart::restart() {
    if (restart_handler()) {
        restart_handler()();
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // The new instance starts once this one has closed its windows, so the store
    // and the camera are already released when it opens them.
    QObject::connect(
        app, &QCoreApplication::aboutToQuit, app,
        [] {
            // The new program waits for this one to end instead of ending it.
            QProcess starter;
            starter.setProgram(QCoreApplication::applicationFilePath());
            starter.setArguments(QCoreApplication::arguments().mid(1));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(REPLACED_INSTANCE_VARIABLE),
                               QString::number(QCoreApplication::applicationPid()));
            starter.setProcessEnvironment(environment);
            const QString program = starter.program();
            if (!starter.startDetached()) {
                console::print(console::Category::Settings, "[Settings] Could not start ",
                               program.toStdString());
            }
        },
        Qt::SingleShotConnection);
    QCoreApplication::quit();
}

void AppRestart::set_handler(std::function<void()> handler) {
    restart_handler() = std::move(handler);
}

}  // namespace kestrova
