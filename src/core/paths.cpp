#include "core/paths.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "core/platform/process.h"

namespace kestrova {

std::filesystem::path executable_dir() { return platform::executable_path().parent_path(); }

bool is_development_run() {
    std::error_code ec;
    return std::filesystem::exists(executable_dir() / ".kestrova-build-tree", ec);
}

namespace {

// An environment value as a path. On Windows through the wide call: the narrow one
// turns characters outside the ANSI code page (a user named 李雷) into "?".
std::optional<std::filesystem::path> environment_path(const char* name) {
#ifdef _WIN32
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    if (const wchar_t* value = _wgetenv(wide_name.c_str()); value && *value) {
        return std::filesystem::path(value);
    }
#else
    if (const char* value = std::getenv(name); value && *value) return std::filesystem::path(value);
#endif
    return std::nullopt;
}

}  // namespace

std::filesystem::path resource_dir() {
    if (auto dir = environment_path("KESTROVA_RESOURCE_DIR")) return *dir;
    return executable_dir() / "resources";
}

std::filesystem::path resource_path(const std::string& relative) {
    return resource_dir() / std::filesystem::path(relative);
}

std::filesystem::path home_dir() {
#ifdef _WIN32
    if (auto profile = environment_path("USERPROFILE")) return *profile;
#endif
    if (auto home = environment_path("HOME")) return *home;
    return std::filesystem::current_path();
}

}  // namespace kestrova
