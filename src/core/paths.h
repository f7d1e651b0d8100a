// Where the program's files are: its own folder, its read-only resources, and
// whether it runs from a build tree (a development run) or as an installed program.
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

// The folder that holds the running executable.
std::filesystem::path executable_dir();

// True when the executable sits in a build tree (the build writes a marker file
// beside it); false for an installed program.
bool is_development_run();

// The folder of read-only resources (locales/, fonts, kestrova/core/schema.sql).
// KESTROVA_RESOURCE_DIR overrides it; otherwise it is the folder "resources" beside
// the executable (a subfolder, since the schema's own folder is named "kestrova").
std::filesystem::path resource_dir();

// A resource's path: resource_dir() / relative.
std::filesystem::path resource_path(const std::string& relative);

// The user's home folder (HOME, or USERPROFILE on Windows).
std::filesystem::path home_dir();

}  // namespace kestrova
