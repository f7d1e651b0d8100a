/*
 * Shows the crash text in a modal Qt critical box when a widget application runs on a platform
 * with a real display, and otherwise prints the caption and text to the error console.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "gui/platform/crash_box.h"

#include "core/console.h"

namespace kestrova::platform {

void show_system_crash_box(const std::string& caption, const std::string& text) {
    // QMessageBox needs a QApplication, not just a gui or core one, and the offscreen and minimal
    // platforms have no screen to show it on.
    const bool can_show = qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                          QGuiApplication::platformName() != QLatin1String("offscreen") &&
                          QGuiApplication::platformName() != QLatin1String("minimal");
    if (!can_show) {
        console::print_error(console::Category::App, caption, ": ", text);
        return;
    }
    // With no parent the box is not tied to any window; the call blocks until dismissed.
    QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}

}  // namespace kestrova::platform
