/*
 * Picks the per-user data folder from APPDATA, then USERPROFILE, then the working directory,
 * reading each variable through the wide call and skipping unset or empty ones.
 */
#include <cstdlib>

#include "core/platform/app_data.h"

namespace kestrova::platform {

std::filesystem::path user_app_data_dir() {
    if (const wchar_t* appdata = _wgetenv(L"APPDATA"); appdata && *appdata) {
        return std::filesystem::path(appdata);
    }
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile && *profile) {
        return std::filesystem::path(profile);
    }
    return std::filesystem::current_path();
}

}  // namespace kestrova::platform
