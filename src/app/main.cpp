// The program's entry; the arguments go to the Qt application unchanged.
#include <cstring>
#include <exception>

#include "core/console.h"
#include "core/crash_log.h"
#include "core/platform/crash_signals.h"
#include "gui/shell/startup.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        kestrova::console::print(kestrova::console::Category::App, "kestrova ", KESTROVA_VERSION);
        return 0;
    }
    // First of all, so that a crash anywhere after leaves its line in the log.
    try {
        kestrova::platform::install_crash_signal_handlers(kestrova::crash_log_path());
    } catch (const std::exception&) {
        // Without a log path the program still runs; it only crashes unrecorded.
    }
    return kestrova::run_kestrova(argc, argv);
}
