// Protection of secrets at rest for the current user: DPAPI on Windows, elsewhere
// libsodium secretbox with a random per-user key in a 0600 file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::platform {

// Encrypts `plain` for the current user; the result is printable (Base64).
// Throws kestrova::Error when protection is unavailable.
std::string protect_secret(const std::string& plain);

// Reverses protect_secret; std::nullopt when the data was not made for this user
// or is damaged.
std::optional<std::string> unprotect_secret(const std::string& protected_text);

#ifndef _WIN32
// The key file used off Windows: $XDG_CONFIG_HOME/kestrova/secret.key (or
// ~/.config/kestrova/secret.key). KESTROVA_SECRET_KEY_FILE points it elsewhere.
std::filesystem::path secret_key_file();
#endif

}  // namespace kestrova::platform
