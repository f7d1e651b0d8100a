/*
 * Holds the icon font's name-to-glyph table and forwards the font functions to the single
 * FontLoader returned by font_loader(). Lookups go through OrderedMap, which searches linearly in
 * written order; a repeated name in the table would overwrite the earlier value in place instead
 * of adding an entry. The glyphs only draw as icons in the family returned by get_icon_font.
 */
#include "gui/kit/icons.h"

#include "gui/kit/font_loader.h"

namespace kestrova {

// Every code point listed is below 0x10000, so a single QChar holds each one; the keys are the
// names callers pass to get_icon_char.
const OrderedMap<QChar> ICONS = {
    {QStringLiteral("dashboard"), QChar(0xE871)},
    {QStringLiteral("library"), QChar(0xE54B)},
    {QStringLiteral("school"), QChar(0xE80C)},
    {QStringLiteral("quiz"), QChar(0xF04C)},
    {QStringLiteral("psychology"), QChar(0xEA4A)},
    {QStringLiteral("analytics"), QChar(0xEF3E)},
    {QStringLiteral("settings"), QChar(0xE8B8)},
    {QStringLiteral("home"), QChar(0xE88A)},
    {QStringLiteral("menu"), QChar(0xE5D2)},
    {QStringLiteral("search"), QChar(0xE8B6)},
    {QStringLiteral("add"), QChar(0xE145)},
    {QStringLiteral("close"), QChar(0xE5CD)},
    {QStringLiteral("check"), QChar(0xE5CA)},
    {QStringLiteral("arrow_back"), QChar(0xE5C4)},
    {QStringLiteral("arrow_forward"), QChar(0xE5C8)},
    {QStringLiteral("refresh"), QChar(0xE5D5)},
    {QStringLiteral("delete"), QChar(0xE92E)},
    {QStringLiteral("edit"), QChar(0xF097)},
    {QStringLiteral("save"), QChar(0xE161)},
    {QStringLiteral("bolt"), QChar(0xEA0B)},
    {QStringLiteral("folder"), QChar(0xE2C7)},
    {QStringLiteral("file"), QChar(0xE873)},
    {QStringLiteral("play"), QChar(0xE037)},
    {QStringLiteral("pause"), QChar(0xE034)},
    {QStringLiteral("stop"), QChar(0xE047)},
    {QStringLiteral("timer"), QChar(0xE425)},
    {QStringLiteral("visibility"), QChar(0xE8F4)},
    {QStringLiteral("visibility_off"), QChar(0xE8F5)},
    {QStringLiteral("person"), QChar(0xF0D3)},
    {QStringLiteral("star"), QChar(0xF09A)},
    {QStringLiteral("favorite"), QChar(0xE87E)},
    {QStringLiteral("warning"), QChar(0xE002)},
    {QStringLiteral("info"), QChar(0xE88E)},
    {QStringLiteral("help"), QChar(0xE8FD)},
    {QStringLiteral("camera"), QChar(0xE412)},
    {QStringLiteral("chart"), QChar(0xE6C4)},
    {QStringLiteral("trending_up"), QChar(0xE8E5)},
    {QStringLiteral("book"), QChar(0xE865)},
    {QStringLiteral("shield"), QChar(0xE9E0)},
    {QStringLiteral("asset"), QChar(0xE1A1)},
};

// These wrappers keep callers away from font_loader(); after one success, each call is answered
// from the loader's cache.
bool load_icon_font() { return font_loader().load_icon_font(); }

bool load_extra_fonts() { return font_loader().load_extra_fonts(); }

QFont get_icon_font(int pixel_size) { return font_loader().get_icon_font(pixel_size); }

// The lookup walks the 40 entries in order, and an unknown name gives "?" instead of an empty
// string, so a label still shows something.
QString get_icon_char(const QString& name) {
    const QChar* glyph = ICONS.find(name);
    return glyph ? QString(*glyph) : QStringLiteral("?");
}

}  // namespace kestrova
