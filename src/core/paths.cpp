#include "core/paths.h"

#include <cstdlib>

#include "core/platform/process.h"

namespace kestrova {

std::filesystem::path executable_dir() {
    return platform::executable_path().parent_path();
}

bool is_development_run() {
    std::error_code ec;
    return std::filesystem::exists(executable_dir() / ".kestrova-build-tree", ec);
}

std::filesystem::path resource_dir() {
    if (const char* dir = std::getenv("KESTROVA_RESOURCE_DIR"); dir && *dir) {
        return std::filesystem::path(dir);
    }
    return executable_dir() / "resources";
}

std::filesystem::path resource_path(const std::string& relative) {
    return resource_dir() / std::filesystem::path(relative);
}

std::filesystem::path home_dir() {
#ifdef _WIN32
    if (const char* profile = std::getenv("USERPROFILE"); profile && *profile) {
        return profile;
    }
#endif
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    return std::filesystem::current_path();
}

}  // namespace kestrova
