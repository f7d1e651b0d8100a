#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <iostream>

#include "gui/platform/crash_box.h"

namespace kestrova::platform {

void show_system_crash_box(const std::string& caption, const std::string& text) {
    const bool can_show = qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                          QGuiApplication::platformName() != QLatin1String("offscreen") &&
                          QGuiApplication::platformName() != QLatin1String("minimal");
    if (!can_show) {
        std::cerr << caption << ": " << text << std::endl;
        return;
    }
    QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}

}  // namespace kestrova::platform
