// The combo boxes' down arrow. Qt's style sheets cannot draw a triangle from
// borders as CSS does (they draw a small square), so the arrow is a small SVG
// picture in the theme's colour.
#pragma once

#include <QColor>
#include <QString>

namespace kestrova {

// The path of a 10 x 5 downward triangle in `colour` (its alpha kept), written once
// per colour into a folder that lives as long as the process; empty when it
// cannot be written.
QString down_arrow_image(const QColor& colour);

}  // namespace kestrova
