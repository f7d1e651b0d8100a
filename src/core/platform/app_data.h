// The per-user folder under which the installed program keeps its data.
#pragma once

#include <filesystem>

namespace kestrova::platform {

// Windows: %APPDATA% (the home folder when unset). Elsewhere: the per-user data
// location ($XDG_DATA_HOME or ~/.local/share). The program adds "Kestrova".
std::filesystem::path user_app_data_dir();

}  // namespace kestrova::platform
