/*
 * Wraps the delivery of each event so that a C++ exception escaping a handler is reported through
 * the crash report and ends the event loop.
 */
#include "gui/shell/kestrova_application.h"

#include <typeinfo>

#include "core/crash_log.h"
#include "gui/shell/runtime_error_report.h"
#include "gui/shell/widget_probe.h"

namespace kestrova {

KestrovaApplication::KestrovaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    WidgetProbe::start_if_asked(this);
}

bool KestrovaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        exit(report_runtime_error(error.what(), diagnostic_trace(typeid(error).name())));
    } catch (...) {
        exit(report_runtime_error("unknown error", diagnostic_trace()));
    }
    // Reached after exit(), which only asks the loop to stop. The event then counts as unhandled.
    return false;
}

}  // namespace kestrova
