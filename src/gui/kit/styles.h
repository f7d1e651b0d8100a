// The seven colour themes, the process-wide active palette every widget reads, the
// application style sheet generated from a theme, and the shared drawing rules
// (palette colours, backdrop grid and scanlines, glows and depth shadows).
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "gui/kit/ordered_map.h"

class QPainter;
class QWidget;

namespace kestrova {

// One level of the depth record: a drop shadow.
struct ShadowLevel {
    qreal blur_radius = 0;
    QPointF offset;
    QString color;  // a palette colour text

    friend bool operator==(const ShadowLevel&, const ShadowLevel&) = default;
};

// Shear factors the navigation sidebar applies when it paints.
struct ThemeGeometry {
    qreal tilt_x = 0;
    qreal tilt_y = 0;

    friend bool operator==(const ThemeGeometry&, const ThemeGeometry&) = default;
};

// A theme, and the active palette built from themes: token texts (colours, fonts,
// sizes, header titles) by key, the depth record and the geometry record.
//   COLORS["surface_1"]          -> "#1C1C1E" (empty text when the palette lacks the key)
//   COLORS.value("x", "#000")    -> the fallback when lacking
//   COLORS.depth.find("surface") -> the level, or nullptr
struct Palette {
    OrderedMap<QString> tokens;
    OrderedMap<ShadowLevel> depth;
    ThemeGeometry geometry;

    const QString& operator[](const QString& key) const { return tokens[key]; }
    bool contains(const QString& key) const { return tokens.contains(key); }
    QString value(const QString& key, const QString& fallback) const {
        return tokens.value(key, fallback);
    }

    // Writes every entry of `theme` over this palette; keys `theme` lacks keep their values.
    void merge(const Palette& theme);

    friend bool operator==(const Palette&, const Palette&) = default;
};

using ThemeTable = OrderedMap<Palette>;

// One named subject colour offered by the subject dialogs.
struct SubjectColor {
    QString name;
    QString color;
};

// The theme table in the order of the settings list: Obsidian, Daylight, Beach Fun,
// Pinky Pie, Cyber Forest, The Office, Red Cyberpunk. Never modified.
extern const ThemeTable THEMES;

// The active palette of the process, a copy of Obsidian until a theme is activated.
// Interface thread only; like THEMES, ready once main() runs (not during static
// initialisation of other files).
extern Palette COLORS;

// The six subject colours; the first is a new subject's default.
extern const std::vector<SubjectColor> SUBJECT_COLORS;

inline const QString DEFAULT_THEME = QStringLiteral("Obsidian");

// The start of every label style sheet on a card: the card's fill shows through.
inline const QString LABEL_BASE = QStringLiteral(" background: transparent; border: none;");

// `name` when the table has it, otherwise "Obsidian".
QString resolve_theme_name(const QString& name);

// Merges the named theme (unknown names: Obsidian) into COLORS and returns the name
// that was applied. The caller sets the style sheet and stores the name.
QString activate_theme(const QString& name);

// The application style sheet of a theme, built from the table (never from COLORS).
// Unknown names give the Obsidian sheet.
QString get_theme_qss(const QString& theme_name = DEFAULT_THEME);

// "#RRGGBB" -> opaque; "transparent" -> fully transparent; "rgba(R, G, B, A)" with A a
// fraction when A <= 1 and 0-255 above. Any other text gives a fully transparent colour.
QColor palette_color(const QString& text);

// The WCAG contrast ratio of two opaque colours: 1 for equal colours, 21 for black on
// white.
double contrast_ratio(const QColor& a, const QColor& b);

// White or black, whichever reads better on `fill` (a palette value): for a glyph
// on a fill whose lightness differs by theme, such as the danger red under the
// pointer.
QString text_colour_on(const QString& fill);

inline const QString DEFAULT_GLOW_COLOR = QStringLiteral("rgba(255, 0, 51, 0.6)");

// Replaces the widget's graphics effect by a centred drop-shadow glow. An empty colour
// means the default one.
void apply_glow(QWidget* widget, const QString& color = DEFAULT_GLOW_COLOR, qreal blur_radius = 15);

// Replaces the widget's graphics effect by the active palette's shadow of `level`;
// does nothing when the depth record has no such level.
void apply_hierarchical_shadow(QWidget* widget, const QString& level = QStringLiteral("surface"));

// The backdrop beneath a screen's children: a 40-pixel grid in COLORS[grid_key] and a
// scanline every 4 pixels in COLORS[scanline_key]; a missing, empty or "transparent"
// colour draws nothing.
void paint_backdrop(QPainter& painter, const QWidget* widget,
                    const QString& grid_key = QStringLiteral("grid_line"),
                    const QString& scanline_key = QStringLiteral("scanline"));

}  // namespace kestrova
