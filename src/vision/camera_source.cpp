/*
 * Loads the camera module through QLibrary at most once per path and keeps one process-wide record
 * of it, guarded by a mutex. load_camera_module first looks in the cache by path. Otherwise
 * open_module loads the library, resolves the exported entry and asks it for devices at this
 * program's interface version. Only a success is cached and remembered as last_loaded.
 * camera_support() loads the module at camera_module_path(), and the two queries read last_loaded
 * under the same lock without loading anything.
 */
#include "vision/camera_source.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QLibrary>
#include <QString>

#include "core/paths.h"

namespace kestrova {
namespace {

#ifdef _WIN32
constexpr const char* CAMERA_MODULE_FILE = "kestrova_camera.dll";
#else
constexpr const char* CAMERA_MODULE_FILE = "kestrova_camera.so";
#endif

// by_path maps each path that loaded to its devices, and last_loaded is the latest success, which
// the queries read.
struct LoadedModules {
    std::mutex mutex;
    std::map<std::string, CameraDevices*> by_path;
    CameraDevices* last_loaded = nullptr;
    // Kept to the end of the process. Destroying a QLibrary does not unload it (a
    // camera thread may still run in it); keeping the objects tells the leak checker
    // that they are owned.
    std::vector<std::unique_ptr<QLibrary>> libraries;
};

// A function-local static, built on first use with thread-safe initialization.
LoadedModules& loaded_modules() {
    static LoadedModules modules;
    return modules;
}

CameraSupport load_failure(const std::string& reason) {
    return {nullptr, "camera support could not be loaded: " + reason};
}

// Called with modules.mutex held, since it appends to modules.libraries. The library is kept only
// after all three checks pass.
CameraSupport open_module(const std::string& path, LoadedModules& modules) {
    auto library = std::make_unique<QLibrary>(QString::fromStdString(path));
    if (!library->load()) return load_failure(library->errorString().toStdString());
    const auto entry = reinterpret_cast<CameraModuleEntry>(library->resolve(CAMERA_MODULE_ENTRY));
    if (!entry) return load_failure(path + " is not a camera module of this program");
    // A module built for another interface version returns nullptr here rather than devices.
    CameraDevices* devices = entry(CAMERA_INTERFACE_VERSION);
    if (!devices) return load_failure(path + " belongs to another version of the program");
    modules.libraries.push_back(std::move(library));
    return {devices, {}};
}

}  // namespace

std::string camera_module_path() {
    const char* chosen = std::getenv("KESTROVA_CAMERA_MODULE");
    // An empty variable counts as unset.
    if (chosen && *chosen) return chosen;
    return (executable_dir() / CAMERA_MODULE_FILE).string();
}

CameraSupport load_camera_module(const std::string& path) {
    LoadedModules& modules = loaded_modules();
    // The lock is held through the whole load, so two threads asking for the same path load it
    // once and both get the cached devices.
    const std::lock_guard lock(modules.mutex);
    if (const auto found = modules.by_path.find(path); found != modules.by_path.end()) {
        return {found->second, {}};
    }
    // A failure is not kept: the next use tries again (and says why again).
    CameraSupport support = open_module(path, modules);
    if (support.devices) {
        modules.by_path.emplace(path, support.devices);
        modules.last_loaded = support.devices;
    }
    return support;
}

CameraSupport camera_support() { return load_camera_module(camera_module_path()); }

bool camera_support_loaded() {
    LoadedModules& modules = loaded_modules();
    const std::lock_guard lock(modules.mutex);
    return modules.last_loaded != nullptr;
}

int camera_open_attempts() {
    LoadedModules& modules = loaded_modules();
    const std::lock_guard lock(modules.mutex);
    // Loading twice from different paths leaves the count of the later module only.
    return modules.last_loaded ? modules.last_loaded->open_attempts() : 0;
}

}  // namespace kestrova
