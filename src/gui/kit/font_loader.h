// Finds and registers the two font files of the program (the icon font and Orbitron)
// once, and remembers the family each yields. The process-wide loader looks in the
// program's own folders; tests build their own on temporary folders.
#pragma once

#include <QFont>
#include <QString>
#include <filesystem>
#include <optional>

namespace kestrova {

// Where font files are looked for: the resource folder first, then the folder that
// holds the program's package.
struct FontLocations {
    std::filesystem::path resource_dir;
    std::filesystem::path package_dir;
};

class FontLoader {
public:
    // The program's own folders (resource_dir(), executable_dir()), read at each load.
    FontLoader() = default;
    explicit FontLoader(FontLocations locations) : locations_(std::move(locations)) {}

    bool load_icon_font();
    bool load_extra_fonts();
    QFont get_icon_font(int pixel_size = 20);

    const std::optional<QString>& icon_family() const { return icon_family_; }
    const std::optional<QString>& orbitron_family() const { return orbitron_family_; }

private:
    FontLocations current_locations() const;

    std::optional<FontLocations> locations_;
    std::optional<QString> icon_family_;
    std::optional<QString> orbitron_family_;
};

// The loader behind load_icon_font(), load_extra_fonts() and get_icon_font().
FontLoader& font_loader();

}  // namespace kestrova
