// Loads KEY=VALUE lines from a .env file into the environment.
#pragma once

#include <filesystem>
#include <optional>

namespace kestrova {

// Looks for .env in `start` and then each parent folder up to the root, reads the
// first one found, and sets each variable that is not already set. Lines that are
// blank, comments or not of the form KEY=VALUE are skipped. Returns the file read.
std::optional<std::filesystem::path> load_dotenv(
    const std::filesystem::path& start = std::filesystem::current_path());

}  // namespace kestrova
