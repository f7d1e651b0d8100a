// Style sheets of the kit's widgets, written with palette tokens in place:
//   themed_sheet("QFrame#card { background-color: @glass_tile; }")
// gives the rule with the active palette's glass_tile. `extra` supplies values that
// are not plain palette entries (a custom colour, a token with a fallback). A token
// the palette lacks becomes empty, which leaves its declaration without effect.
#pragma once

#include <QHash>
#include <QString>

namespace kestrova {

QString themed_sheet(const QString& sheet, const QHash<QString, QString>& extra = {});

// The palette colour `key` at `alpha` (0-1) of its own opacity, as an rgba() text:
// text that keeps the theme's colour but recedes.
QString translucent(const QString& key, double alpha);

}  // namespace kestrova
