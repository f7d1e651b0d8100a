#include "gui/shell/startup.h"

#include <QStyleFactory>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>
#include <typeinfo>

#include "core/crash_log.h"
#include "core/dotenv.h"
#include "core/instance_control.h"
#include "core/paths.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/run_job_once.h"
#include "gui/shell/kestrova_application.h"
#include "gui/shell/main_window.h"
#include "gui/shell/runtime_error_report.h"
#include "gui/shell/startup_failure.h"
#include "vision/camera_source.h"

namespace kestrova {
namespace {

// The files without which the interface cannot come up at all.
constexpr const char* REQUIRED_COMPONENTS[] = {"kestrova/core/schema.sql"};
// After the first paint and the account service's start.
constexpr std::chrono::milliseconds CAMERA_PRELOAD_DELAY{1000};

class MissingComponent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void load_interface_components() {
    for (const char* component : REQUIRED_COMPONENTS) {
        std::error_code ec;
        if (!std::filesystem::exists(resource_path(component), ec)) {
            throw MissingComponent(std::string("No component named '") + component + "' in " +
                                   resource_dir().string());
        }
    }
}

}  // namespace

int run_guarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        return report_runtime_error(error.what(), diagnostic_trace(typeid(error).name()));
    } catch (...) {
        return report_runtime_error("unknown error", diagnostic_trace());
    }
}

int run_kestrova(int argc, char** argv) {
    try {
        load_interface_components();
    } catch (const MissingComponent& error) {
        log_error(std::string("Import Error: ") + error.what() + "\n" +
                  diagnostic_trace(typeid(error).name()));
        explain_missing_resources(argc, argv, error.what());
        return 1;
    } catch (const std::exception& error) {
        log_error(std::string("Startup Error: ") + error.what() + "\n" +
                  diagnostic_trace(typeid(error).name()));
        return 1;
    }
    return run_guarded([&] { return run_gui(argc, argv); });
}

int run_gui(int argc, char** argv, GUIDatabase* db, std::optional<AppConfig> config) {
    // The walk ends older instances (after waiting for the one a restart replaces);
    // the pause after it, which gives them time to let go of the store and the
    // camera, runs while the window is built.
    InstanceScanOptions scan;
    scan.replaced = take_replaced_instance();
    scan.pause_after = std::chrono::milliseconds(0);
    close_existing_instances(scan);
    const auto pause_ends = std::chrono::steady_clock::now() + InstanceScanOptions{}.pause_after;
    load_dotenv();

    KestrovaApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // After .env, which may set APPDATA; with the application, so that a failure
    // is shown in a box instead of ending the program silently.
    db = open_store_or_explain(db);
    if (!db) return 1;

    // Wrong values in the settings file only cost their own keys; the user is told
    // which, once the window is up.
    const std::string config_issues =
        config ? std::string() : describe_config_issues(load_config_checked());

    // Sign-in needs a service: without a configured one, the program's own, which
    // the window keeps and stops when it goes. It starts once the window is shown;
    // the sign-in check waits for it.
    AppConfig service_config = config ? *config : load_config();

    // The other screens are built once the window is up.
    MainWindow window(db, std::move(config), nullptr, MainWindow::ScreenBuilding::FirstOnly);
    window.defer_sign_in_check();
    std::this_thread::sleep_until(pause_ends);
    if (window.config().general.maximize_on_startup) {
        window.showMaximized();
    } else {
        window.show();
    }
    QTimer::singleShot(0, &window, [&window, service_config = std::move(service_config)] {
        window.start_account_service(service_config);
    });
    // The camera code (a module of a few hundred libraries) is loaded on a worker a
    // moment after the window is up, so that the study screen's first camera probe
    // does not load it on the interface thread. No camera is opened here.
    QTimer::singleShot(CAMERA_PRELOAD_DELAY, &window, [&window] {
        run_job_once(
            &window, [](const JobStop&) { return camera_support().error; },
            [](const JobResult<std::string>&) {});
    });
    if (!config_issues.empty()) {
        QTimer::singleShot(0, &window, [&window, config_issues] {
            MessageBox::warning(&window, QStringLiteral("Settings Ignored"),
                                QString::fromStdString(config_issues));
        });
    }
    return app.exec();
}

}  // namespace kestrova
