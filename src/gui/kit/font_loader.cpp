/*
 * Looks for each font file in a fixed list of places, registers the first one that exists with
 * Qt's font database, and caches the family name it yields, so later calls return at once. A
 * failure prints a console line and caches nothing, so the next call searches again. The default
 * loader works out its folders anew at each load, while a loader built with FontLocations always
 * uses those.
 */
#include "gui/kit/font_loader.h"

#include <QFontDatabase>
#include <QStringList>
#include <initializer_list>

#include "core/console.h"
#include "core/paths.h"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

const char* const ICON_FONT_FILE = "MaterialSymbolsOutlined-Regular.ttf";
const char* const ORBITRON_FONT_FILE = "Orbitron-Variable.ttf";
const char* const ICON_FONT_FOLDER = "Material_Symbols_Outlined";

// The error_code overload treats a path that cannot be read as absent instead of throwing; the
// list's order is the search order.
std::optional<fs::path> first_existing(std::initializer_list<fs::path> candidates) {
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

QString to_qstring(const fs::path& path) {
    // The generic UTF-16 form keeps non-ASCII characters intact and hands Qt forward slashes.
    return QString::fromStdU16String(path.generic_u16string());
}

// The console lines of one font; `no_family` may be null (no line).
struct FontMessages {
    const char* not_found;
    const char* load_failed;
    const char* no_family;
    const char* loaded;
};

// Registers the first existing candidate; the first candidate is the one the
// "not found" line names. Returns the family the file yields.
std::optional<QString> register_font(std::initializer_list<fs::path> candidates,
                                     const FontMessages& messages) {
    const auto found = first_existing(candidates);
    if (!found) {
        // Only the first candidate is named, even though every candidate was tried.
        console::print(console::Category::Fonts, messages.not_found, candidates.begin()->string());
        return std::nullopt;
    }
    const int id = QFontDatabase::addApplicationFont(to_qstring(*found));
    // A negative id means Qt could not read the file as a font.
    if (id < 0) {
        console::print(console::Category::Fonts, messages.load_failed, found->string());
        return std::nullopt;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (messages.no_family) console::print(console::Category::Fonts, messages.no_family);
        return std::nullopt;
    }
    console::print(console::Category::Fonts, messages.loaded, families.first().toStdString());
    // When a file declares several families, only the first is used.
    return families.first();
}

}  // namespace

FontLocations FontLoader::current_locations() const {
    if (locations_) return *locations_;
    // The fallback is the program's own shipped resources, even when another resource
    // folder has been named.
    return {resource_dir(), executable_dir() / "resources"};
}

bool FontLoader::load_icon_font() {
    // Only success is cached; after a failed load icon_family_ stays empty, so this call searches
    // again.
    if (icon_family_) return true;
    const FontLocations where = current_locations();
    const fs::path beside_package = where.package_dir / ICON_FONT_FOLDER;
    // The search order is the resource folder, the package folder, a Material_Symbols_Outlined
    // folder beside the package, and then that folder's static subfolder.
    icon_family_ =
        register_font({where.resource_dir / ICON_FONT_FILE, where.package_dir / ICON_FONT_FILE,
                       beside_package / ICON_FONT_FILE, beside_package / "static" / ICON_FONT_FILE},
                      {"[icons] Warning: Could not find Material Symbols font file at ",
                       "[icons] Error: Failed to load font from ",
                       "[icons] Error: No font families found after loading",
                       "[icons] Loaded Material Symbols font: "});
    return icon_family_.has_value();
}

bool FontLoader::load_extra_fonts() {
    if (orbitron_family_) return true;
    const FontLocations where = current_locations();
    orbitron_family_ = register_font(
        {where.resource_dir / ORBITRON_FONT_FILE, where.package_dir / ORBITRON_FONT_FILE},
        {"[fonts] Warning: Could not find Orbitron font at ",
         "[fonts] Error: Failed to load font from ", nullptr, "[fonts] Loaded Orbitron font: "});
    return orbitron_family_.has_value();
}

QFont FontLoader::get_icon_font(int pixel_size) {
    QFont font;
    // If loading fails, the font keeps the default family but still gets the requested pixel size.
    if (load_icon_font()) font = QFont(*icon_family_);
    font.setPixelSize(pixel_size);
    return font;
}

FontLoader& font_loader() {
    // A function-local static, built on the first call and shared by every later caller.
    static FontLoader loader;
    return loader;
}

}  // namespace kestrova
