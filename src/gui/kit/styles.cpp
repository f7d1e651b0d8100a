/*
 * Holds the theme table and the active palette, with the colour parsing and drawing helpers the
 * widgets share. THEMES is built once at start-up, and COLORS begins as a copy of the default
 * theme. activate_theme merges another theme over COLORS. The shadow and backdrop helpers read
 * COLORS each time they are called, so they follow the last activation. palette_color turns the
 * table's colour texts into QColor values for the contrast, glow, shadow and backdrop code.
 * Backdrops are drawn once for each size, pixel ratio and colour pair, then kept in the global
 * pixmap cache.
 */
#include "gui/kit/styles.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/kit/themes.h"

namespace kestrova {

// THEMES and COLORS live in this one file so that the palette is built after the table.
const ThemeTable THEMES = build_theme_table();

// A copy held by value: merge later writes into it while the entries of THEMES stay unchanged.
Palette COLORS = THEMES.at(DEFAULT_THEME);

const std::vector<SubjectColor> SUBJECT_COLORS = {
    {QStringLiteral("Red"), QStringLiteral("#e94560")},
    {QStringLiteral("Blue"), QStringLiteral("#3498db")},
    {QStringLiteral("Green"), QStringLiteral("#00d9a5")},
    {QStringLiteral("Purple"), QStringLiteral("#9b59b6")},
    {QStringLiteral("Orange"), QStringLiteral("#e67e22")},
    {QStringLiteral("Teal"), QStringLiteral("#1abc9c")},
};

// Keys are set one at a time rather than the palette being replaced, so a key the new theme lacks
// keeps the value an earlier theme left; for example, glow_primary exists only in Pinky Pie and
// Red Cyberpunk. Geometry is always replaced whole.
void Palette::merge(const Palette& theme) {
    for (const auto& [key, value] : theme.tokens) tokens.set(key, value);
    for (const auto& [level, shadow] : theme.depth) depth.set(level, shadow);
    geometry = theme.geometry;
}

QString resolve_theme_name(const QString& name) {
    return THEMES.contains(name) ? name : DEFAULT_THEME;
}

// The returned name can differ from the one asked for: an unknown name applies and returns
// "Obsidian".
QString activate_theme(const QString& name) {
    const QString applied = resolve_theme_name(name);
    COLORS.merge(THEMES.at(applied));
    return applied;
}

namespace {

// Empty or whitespace-only text counts as transparent, so a key the active palette lacks (which
// reads as empty text) draws nothing.
bool is_transparent_text(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ||
           trimmed.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QColor palette_color(const QString& text) {
    // Only the six-digit form matches; a three- or eight-digit form falls through to transparent.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    static const QRegularExpression rgba(QStringLiteral(
        R"(^rgba\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d+(?:\.\d*)?|\.\d+)\s*\)$)"));
    const QString trimmed = text.trimmed();
    if (hex.match(trimmed).hasMatch()) return QColor::fromString(trimmed);
    if (const auto match = rgba.match(trimmed); match.hasMatch()) {
        const auto channel = [&](int index) {
            // The pattern allows up to three digits, so a channel such as 300 is clamped to 255.
            return std::min(match.captured(index).toInt(), 255);
        };
        QColor color(channel(1), channel(2), channel(3));
        // Most entries give alpha as a fraction; the overlay entries give it as 0-255.
        const double alpha = match.captured(4).toDouble();
        // A value of exactly 1 is read as a fraction, which makes it opaque. So 1 and 255 both
        // give full alpha, while the overlay value 216 gives 216/255.
        if (alpha <= 1.0) {
            color.setAlphaF(static_cast<float>(alpha));
        } else {
            color.setAlpha(std::min(qRound(alpha), 255));
        }
        return color;
    }
    // Reached by the literal "transparent" and by any text neither pattern matches.
    return QColor(Qt::transparent);
}

double contrast_ratio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            // Linearises each 0-1 channel before the luminance weighting; alpha plays no part.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the ratio finite at black: white on black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString text_colour_on(const QString& fill) {
    const QColor colour = palette_color(fill);
    // Ties go to white. An unparseable fill becomes transparent black, which has luminance 0, so
    // it gets white (21 against 1).
    return contrast_ratio(colour, Qt::white) >= contrast_ratio(colour, Qt::black)
               ? QStringLiteral("#FFFFFF")
               : QStringLiteral("#000000");
}

void apply_glow(QWidget* widget, const QString& color, qreal blur_radius) {
    if (!widget) return;
    // The widget becomes the effect's parent, and setGraphicsEffect deletes any effect the widget
    // already had, so repeated calls leave only one effect.
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setBlurRadius(blur_radius);
    effect->setColor(palette_color(color.isEmpty() ? DEFAULT_GLOW_COLOR : color));
    effect->setOffset(0, 0);
    widget->setGraphicsEffect(effect);
}

void apply_hierarchical_shadow(QWidget* widget, const QString& level) {
    // The level is read from the active palette now. A widget given a shadow before a theme change
    // keeps the old shadow until this is called again.
    const ShadowLevel* shadow = COLORS.depth.find(level);
    if (!widget || !shadow) return;
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setBlurRadius(shadow->blur_radius);
    effect->setColor(palette_color(shadow->color));
    effect->setOffset(shadow->offset);
    widget->setGraphicsEffect(effect);
}

namespace {

// The grid and scan lines of one size and pair of colours, on a transparent picture.
QPixmap backdrop_picture(QSize size, qreal ratio, const QString& grid, const QString& scanline) {
    constexpr int GRID_STEP = 40;
    constexpr int SCANLINE_STEP = 4;
    // The pixmap is sized in device pixels, and the ratio set on it makes it paint at the widget's
    // logical size. An 800 x 600 widget at ratio 2 gets a 1600 x 1200 pixmap.
    QPixmap picture((QSizeF(size) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal width = size.width();
    const qreal height = size.height();
    if (!is_transparent_text(grid)) {
        painter.setPen(QPen(palette_color(grid), 1));
        // Lines start at 0 and stop before the edge, so a widget 100 pixels wide gets vertical
        // lines at 0, 40 and 80.
        for (int x = 0; x < width; x += GRID_STEP) painter.drawLine(QLineF(x, 0, x, height));
        for (int y = 0; y < height; y += GRID_STEP) painter.drawLine(QLineF(0, y, width, y));
    }
    if (!is_transparent_text(scanline)) {
        painter.setPen(QPen(palette_color(scanline), 1));
        for (int y = 0; y < height; y += SCANLINE_STEP) painter.drawLine(QLineF(0, y, width, y));
    }
    return picture;
}

}  // namespace

void paint_backdrop(QPainter& painter, const QWidget* widget, const QString& grid_key,
                    const QString& scanline_key) {
    if (!widget) return;
    // operator[] gives empty text for a key the active palette lacks, and empty text then counts
    // as transparent.
    const QString grid = COLORS[grid_key];
    const QString scanline = COLORS[scanline_key];
    // Returns before the cache is touched when neither colour would draw anything.
    if (is_transparent_text(grid) && is_transparent_text(scanline)) return;
    // Hundreds of lines a screen: drawn once per size and colours, then copied, so a
    // repaint of a small part (a moving glow, a camera picture) costs only that part.
    static const bool cache_sized = [] {
        // Room for a few full-screen backdrops (Qt's default holds about two).
        QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 40 * 1024));
        return true;
    }();
    (void)cache_sized;
    const qreal ratio = widget->devicePixelRatioF();
    // The key holds every input of backdrop_picture. A resize, a screen with another ratio, or a
    // theme with different colours draws a new picture, while equal inputs reuse the cached one.
    const QString key = QStringLiteral("kestrova-backdrop:%1x%2@%3:%4:%5")
                            .arg(widget->width())
                            .arg(widget->height())
                            .arg(ratio)
                            .arg(grid, scanline);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = backdrop_picture(widget->size(), ratio, grid, scanline);
        // When the insert is refused, for example because the picture is larger than the cache
        // limit, the picture is still painted this time but not kept.
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(0, 0, picture);
}

}  // namespace kestrova
