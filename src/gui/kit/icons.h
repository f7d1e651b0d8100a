// Icon glyphs of the "Material Symbols Outlined" font, addressed by short names, and
// the loading of the two font files that sit beside the program (the icon font and
// the display font Orbitron).
#pragma once

#include <QChar>
#include <QFont>
#include <QString>

#include "gui/kit/ordered_map.h"

namespace kestrova {

// Icon name -> the glyph's code point in the icon font (40 entries).
extern const OrderedMap<QChar> ICONS;

// True when the icon font is available; registers its file once per process.
bool load_icon_font();

// True when Orbitron is available; registers its file once per process.
bool load_extra_fonts();

// A font of the icon family at `pixel_size`; the default font when the icon font
// cannot be loaded.
QFont get_icon_font(int pixel_size = 20);

// The icon's character, or "?" for a name not in the table.
QString get_icon_char(const QString& name);

}  // namespace kestrova
