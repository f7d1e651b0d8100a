/*
 * Tests the theme table, the copying of a theme into the global COLORS palette, the generated Qt
 * style sheets, colour parsing and the painting and effect helpers. The expected key lists,
 * selector order and sample values are written out here as constants and row data, and each test
 * compares the library's tables or output against them. Activation copies one theme's tokens over
 * COLORS, so results depend on what was activated before; cleanup returns to Obsidian after every
 * test. Sheet tests read get_theme_qss output as plain text, and two hand it to Qt itself, once
 * collecting warnings while polishing and once rendering a combo box to pixels.
 */
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "gui/kit/styles.h"
#include "gui/kit/themes.h"
#include "support/test_registry.h"

using namespace kestrova;

namespace {

// Expected order of the theme table's names; THEMES.keys() must equal this list exactly, so
// insertion order matters.
const QStringList THEME_ORDER = {"Obsidian",     "Daylight",   "Beach Fun",    "Pinky Pie",
                                 "Cyber Forest", "The Office", "Red Cyberpunk"};

// Every token key in table order; the keys some themes lack are named per theme below.
const QStringList ALL_KEYS =
    QStringLiteral(
        "obsidian sidebar_bg struct_gray surface_1 panel_gray surface_2 surface_3 "
        "apple_secondary graphite metallic silver osint_green accent_green accent_blue "
        "accent_cyan state_danger danger accent_purple state_success state_warning "
        "state_info glass glass_tile glass_border divider scanline scanline_color grid_line "
        "grid_color hover_overlay surface_hover surface_disabled overlay_danger "
        "overlay_warning primary_button primary_button_hover primary_button_text "
        "accent_blue_hover text_main text_secondary text_dim nav_active_text nav_active_bg "
        "scrollbar_handle heatmap_empty heatmap_1 heatmap_2 heatmap_3 heatmap_4 radar_bg "
        "metric_primary glow_primary screen_overlay border_main font_family_main "
        "font_family_mono font_header font_family_icons border_radius radius_sm radius_md "
        "radius_lg radius_xl size_logo size_nav size_header size_stat_label size_stat_value "
        "size_body size_small size_tiny size_title size_display_1 size_display_2 spacing_2xs "
        "spacing_xs spacing_sm spacing_md spacing_lg spacing_xl header_title_1 "
        "header_title_2")
        .split(' ');

// Keys a theme omits; removing them from ALL_KEYS gives the exact ordered list expected. Obsidian,
// Cyber Forest and The Office fall through to the last return and lack three keys, Daylight and
// Beach Fun lack four, Red Cyberpunk two and Pinky Pie none.
QStringList lacking_keys(const QString& theme) {
    if (theme == "Daylight" || theme == "Beach Fun")
        return {"scrollbar_handle", "glow_primary", "screen_overlay", "border_main"};
    if (theme == "Pinky Pie") return {};
    if (theme == "Red Cyberpunk") return {"screen_overlay", "border_main"};
    return {"glow_primary", "screen_overlay", "border_main"};
}

// The selectors of the application sheet, in the order the sheet must list them.
const QStringList SHEET_SELECTORS = {
    "QMainWindow, QWidget#centralWidget",
    "QFrame#titleBar",
    "QFrame#glassTile, QFrame#glassCard, QFrame#card",
    "QFrame#chiseledCard",
    "QFrame#sidebar",
    "QFrame#navRow",
    "QLabel#sidebarLogo",
    "QLabel#navIcon",
    "QPushButton#navButton {",
    "QPushButton#navButton:hover",
    "QPushButton#navButton:checked",
    "QComboBox {",
    "QComboBox::drop-down",
    "QComboBox::down-arrow",
    "QLabel#metricLabel",
    "QLabel#metricValue",
    "QLabel#sectionHeader",
    "QLineEdit, QPlainTextEdit, QTextEdit {",
    "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus",
    "QPushButton#primaryButton {",
    "QPushButton#primaryButton:hover",
    "QPushButton#primaryButton:focus",
    "QPushButton:focus",
    "QCheckBox:focus",
    "QScrollBar:vertical",
    "QScrollBar::handle:vertical",
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"};

// The declarations of one rule of a sheet, as written between its braces.
QString rule_body(const QString& sheet, const QString& selector) {
    // Searching for the selector followed by " {" matches a rule's whole selector list only, so
    // "QPushButton#primaryButton" finds the plain rule and not its :hover or :focus variants; an
    // absent selector yields an empty body, which contains no declaration.
    const qsizetype start = sheet.indexOf(selector + " {");
    if (start < 0) return {};
    const qsizetype open = sheet.indexOf('{', start);
    // Takes the text between the first '{' after the match and the next '}', which reads a rule
    // whole as long as it holds no nested braces.
    return sheet.mid(open + 1, sheet.indexOf('}', open) - open - 1);
}

// Messages gathered by collect_warnings while it is installed as the message handler.
QStringList captured_warnings;

void collect_warnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info messages are dropped; warnings, critical and fatal messages are kept.
    if (type != QtDebugMsg && type != QtInfoMsg) captured_warnings << message;
}

}  // namespace

class StylesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void theme_table_keys_data();
    void theme_table_keys();
    void theme_table_values_data();
    void theme_table_values();
    void activation_copies_key_by_key();
    void unknown_names_give_obsidian();
    void sheet_lists_rules_in_order();
    void sheet_values_and_fallbacks_data();
    void sheet_values_and_fallbacks();
    void sheet_parses_in_qt();
    void combo_arrow_is_a_triangle_in_the_theme_colour();
    void palette_color_forms_data();
    void palette_color_forms();
    void backdrop_draws_only_visible_lines_data();
    void backdrop_draws_only_visible_lines();
    void glow_replaces_the_effect();
    void hierarchical_shadow_uses_the_depth_record();
};

// Activation writes into the global palette, so each test ends back on Obsidian whatever it
// switched to.
void StylesTest::cleanup() { activate_theme("Obsidian"); }

void StylesTest::theme_table_keys_data() {
    QTest::addColumn<QString>("theme");
    for (const QString& theme : THEME_ORDER) QTest::newRow(qPrintable(theme)) << theme;
}

void StylesTest::theme_table_keys() {
    QFETCH(QString, theme);
    // Also pins the order of the theme names, checked again on every row.
    QCOMPARE(THEMES.keys(), THEME_ORDER);
    QStringList expected = ALL_KEYS;
    for (const QString& key : lacking_keys(theme)) expected.removeOne(key);
    const Palette& palette = THEMES.at(theme);
    // An exact list comparison, so an extra, missing or reordered key fails, and the loop below
    // rejects any empty value.
    QCOMPARE(palette.tokens.keys(), expected);
    for (const auto& [key, value] : palette.tokens) QVERIFY2(!value.isEmpty(), qPrintable(key));
    // Every theme carries exactly the surface and floating depth levels, in that order.
    QCOMPARE(palette.depth.keys(), QStringList({"surface", "floating"}));
}

void StylesTest::theme_table_values_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("obsidian base") << "Obsidian"
                                   << "obsidian"
                                   << "#000000";
    // Overlay tokens may carry an alpha on the 0-255 scale instead of a fraction; the table keeps
    // the text as written.
    QTest::newRow("obsidian overlay 0-255") << "Obsidian"
                                            << "overlay_danger"
                                            << "rgba(140, 20, 30, 255)";
    QTest::newRow("daylight logo") << "Daylight"
                                   << "size_logo"
                                   << "28px";
    QTest::newRow("beach radius") << "Beach Fun"
                                  << "radius_lg"
                                  << "18px";
    QTest::newRow("pinky spacing") << "Pinky Pie"
                                   << "spacing_xl"
                                   << "32px";
    QTest::newRow("pinky overlay 0-255") << "Pinky Pie"
                                         << "overlay_warning"
                                         << "rgba(255, 211, 182, 216)";
    QTest::newRow("cyber scanline") << "Cyber Forest"
                                    << "scanline_color"
                                    << "rgba(74, 222, 128, 0.05)";
    QTest::newRow("office title") << "The Office"
                                  << "header_title_1"
                                  << "The Office";
    QTest::newRow("red font") << "Red Cyberpunk"
                              << "font_family_main"
                              << "Orbitron, Inter, sans-serif";
    QTest::newRow("red marker") << "Red Cyberpunk"
                                << "header_title_2"
                                << "RED_CYBERPUNK";
    QTest::newRow("red small") << "Red Cyberpunk"
                               << "size_small"
                               << "9px";
}

void StylesTest::theme_table_values() {
    QFETCH(QString, theme);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The expected value is compared as raw text, so spacing and case must match exactly.
    QCOMPARE(THEMES.at(theme)[key], value);
}

// Activation overwrites only the keys the new theme defines, so a key it lacks keeps whatever an
// earlier theme left in COLORS, while the theme table itself stays unchanged.
void StylesTest::activation_copies_key_by_key() {
    // A freshly built table to compare THEMES against at the end, proving activation never writes
    // through into the table.
    const ThemeTable pristine = build_theme_table();

    QCOMPARE(activate_theme("Daylight"), QString("Daylight"));
    QCOMPARE(COLORS["obsidian"], QString("#F2E8D5"));
    // Geometry and depth records are copied along with the tokens.
    QCOMPARE(COLORS.geometry.tilt_x, 0.0);
    QCOMPARE(COLORS.depth.at("floating").blur_radius, 20.0);
    // Daylight lacks the handle colour: the previous theme's value stays.
    QCOMPARE(COLORS["scrollbar_handle"], THEMES.at("Obsidian")["scrollbar_handle"]);

    activate_theme("Pinky Pie");
    // Obsidian after Pinky Pie: every Obsidian key matches the table, but Obsidian lacks
    // glow_primary, screen_overlay and border_main, so the values Pinky Pie set remain.
    activate_theme("Obsidian");
    for (const auto& [key, value] : THEMES.at("Obsidian").tokens) QCOMPARE(COLORS[key], value);
    QCOMPARE(COLORS.depth, THEMES.at("Obsidian").depth);
    QCOMPARE(COLORS.geometry, THEMES.at("Obsidian").geometry);
    QCOMPARE(COLORS["screen_overlay"], QString("rgba(255, 245, 248, 0.4)"));
    QCOMPARE(COLORS["glow_primary"], QString("#F8B1B5"));

    // Red Cyberpunk defines glow_primary and replaces it, but lacks screen_overlay and
    // border_main, which still hold Pinky Pie's values.
    activate_theme("Red Cyberpunk");
    QCOMPARE(COLORS["glow_primary"], QString("rgba(255, 0, 51, 0.6)"));
    QCOMPARE(COLORS["screen_overlay"], QString("rgba(255, 245, 248, 0.4)"));
    QCOMPARE(COLORS["border_main"], QString("#FDE2E4"));

    QVERIFY(THEMES == pristine);
}

// Unknown names fall back to Obsidian both when activating and when building a sheet; an empty
// name and the default argument give the same sheet.
void StylesTest::unknown_names_give_obsidian() {
    QCOMPARE(resolve_theme_name("Solarized"), QString("Obsidian"));
    // A lower-case name still comes back as the canonical "Obsidian".
    QCOMPARE(resolve_theme_name("obsidian"), QString("Obsidian"));
    activate_theme("Daylight");
    QCOMPARE(activate_theme("Solarized"), QString("Obsidian"));
    QCOMPARE(COLORS["obsidian"], QString("#000000"));

    const QString obsidian_sheet = get_theme_qss("Obsidian");
    QCOMPARE(get_theme_qss("Solarized"), obsidian_sheet);
    QCOMPARE(get_theme_qss(""), obsidian_sheet);
    QCOMPARE(get_theme_qss(), obsidian_sheet);
    // The sheet comes from the table, whatever the active palette holds.
    activate_theme("Red Cyberpunk");
    QCOMPARE(get_theme_qss("Obsidian"), obsidian_sheet);
}

// Each selector must first appear later in the sheet than the one before it, and the count of '{'
// must equal the number of selectors, so the sheet holds exactly one rule per listed selector.
void StylesTest::sheet_lists_rules_in_order() {
    for (const QString& theme : THEME_ORDER) {
        const QString sheet = get_theme_qss(theme);
        qsizetype previous = -1;
        for (const QString& selector : SHEET_SELECTORS) {
            // A missing selector gives -1, which never exceeds previous, so absence fails as well
            // as disorder.
            const qsizetype at = sheet.indexOf(selector);
            QVERIFY2(at > previous, qPrintable(theme + ": " + selector));
            previous = at;
        }
        QCOMPARE(sheet.count('{'), SHEET_SELECTORS.size());
    }
}

// Rows cover the fixed grey handle used when a theme lacks scrollbar_handle, plus theme-specific
// sizes, fonts and colours; the arrow row only checks that the declaration begins an image url.
void StylesTest::sheet_values_and_fallbacks_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("declaration");
    const QString handle = "QScrollBar::handle:vertical";
    // Daylight and Beach Fun have no scrollbar_handle token, so their handle rule must fall back
    // to this grey.
    QTest::newRow("daylight handle fallback")
        << "Daylight" << handle << "background: rgba(128, 128, 128, 0.2);";
    QTest::newRow("beach handle fallback")
        << "Beach Fun" << handle << "background: rgba(128, 128, 128, 0.2);";
    QTest::newRow("pinky handle") << "Pinky Pie" << handle << "background: #FDE2E4;";
    QTest::newRow("obsidian sidebar") << "Obsidian"
                                      << "QFrame#sidebar"
                                      << "background-color: transparent;";
    QTest::newRow("obsidian sidebar border")
        << "Obsidian"
        << "QFrame#sidebar"
        << "border-right: 1px solid rgba(255, 255, 255, 0.08);";
    QTest::newRow("daylight card radius") << "Daylight"
                                          << "QFrame#glassTile, QFrame#glassCard, QFrame#card"
                                          << "border-radius: 20px;";
    QTest::newRow("red logo font") << "Red Cyberpunk"
                                   << "QLabel#sidebarLogo"
                                   << "font-family: Orbitron;";
    QTest::newRow("pinky logo size") << "Pinky Pie"
                                     << "QLabel#sidebarLogo"
                                     << "font-size: 30px;";
    QTest::newRow("office nav checked") << "The Office"
                                        << "QPushButton#navButton:checked"
                                        << "background: #4B5563;";
    QTest::newRow("cyber focus")
        << "Cyber Forest"
        << "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus"
        << "background-color: rgba(74, 222, 128, 0.1);";
    QTest::newRow("beach arrow") << "Beach Fun"
                                 << "QComboBox::down-arrow"
                                 << "image: url(";
    // The plain primary button rule is read, since rule_body appends " {" to the selector.
    QTest::newRow("pinky primary text") << "Pinky Pie"
                                        << "QPushButton#primaryButton"
                                        << "color: #333333;";
    QTest::newRow("main font") << "Cyber Forest"
                               << "QMainWindow, QWidget#centralWidget"
                               << "font-family: Outfit, sans-serif;";
}

void StylesTest::sheet_values_and_fallbacks() {
    QFETCH(QString, theme);
    QFETCH(QString, selector);
    QFETCH(QString, declaration);
    // contains works on substrings, so a declaration may be a prefix such as "image: url(".
    const QString body = rule_body(get_theme_qss(theme), selector);
    QVERIFY2(body.contains(declaration), qPrintable(body));
}

// Qt draws a border-made triangle as a small square: the arrow is a picture whose
// rows narrow downwards, in the theme's secondary text colour.
void StylesTest::combo_arrow_is_a_triangle_in_the_theme_colour() {
    QComboBox box;
    box.addItem(QStringLiteral("ALL_SUBJECTS"));
    box.setStyleSheet(get_theme_qss(QStringLiteral("Beach Fun")));
    box.resize(200, 36);
    // Format_RGB32 has no alpha channel, so each pixel has a definite colour to compare.
    QImage image(box.size(), QImage::Format_RGB32);
    box.render(&image);
    // The expected arrow colour comes from the table's text_secondary token for Beach Fun,
    // whatever the active palette holds.
    const QColor arrow = palette_color(THEMES["Beach Fun"]["text_secondary"]);
    QList<int> widths;  // of the arrow's rows, top to bottom
    for (int y = 0; y < image.height(); ++y) {
        int width = 0;
        // Only the rightmost 40 pixel columns are scanned, the part of the box holding the
        // drop-down arrow.
        for (int x = image.width() - 40; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A summed RGB difference of at most 10 tolerates antialiasing: a pixel off by 3, 4
            // and 2 (total 9) still counts as arrow.
            if (std::abs(pixel.red() - arrow.red()) + std::abs(pixel.green() - arrow.green()) +
                    std::abs(pixel.blue() - arrow.blue()) <=
                10) {
                ++width;
            }
        }
        // Rows with no matching pixel are skipped, so widths holds only the arrow's rows.
        if (width > 0) widths << width;
    }
    QVERIFY2(widths.size() >= 3, "no arrow is drawn");
    // A downward triangle is wider at its first row than at its last; a square would give equal
    // widths.
    QVERIFY(widths.front() > widths.back());
}

// Qt reports style sheet parse errors as warnings, so any message collected while polishing a
// window under each theme's sheet fails the test.
void StylesTest::sheet_parses_in_qt() {
    captured_warnings.clear();
    // The previous handler is kept and restored afterwards so later tests log normally.
    const QtMessageHandler previous = qInstallMessageHandler(collect_warnings);
    for (const QString& theme : THEME_ORDER) {
        QMainWindow window;
        auto* label = new QLabel("42", &window);
        label->setObjectName("metricValue");
        window.setCentralWidget(label);
        window.setStyleSheet(get_theme_qss(theme));
        // Polishing makes Qt parse and apply the sheet now instead of at first show, and the
        // labelled metricValue child makes its rule apply too.
        window.ensurePolished();
        label->ensurePolished();
    }
    qInstallMessageHandler(previous);
    QVERIFY2(captured_warnings.isEmpty(), qPrintable(captured_warnings.join('\n')));
}

// The alpha of rgba may be a fraction or a 0-255 integer: 0.4 gives 102 (0.4 * 255), 0.05 gives 13
// (12.75 rounded), 1 means fully opaque and 255 stays 255.
void StylesTest::palette_color_forms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("hex upper") << "#1C1C1E" << QColor(28, 28, 30, 255);
    QTest::newRow("hex lower") << "#a0522d" << QColor(160, 82, 45, 255);
    QTest::newRow("transparent") << "transparent" << QColor(0, 0, 0, 0);
    QTest::newRow("rgba fraction") << "rgba(0, 0, 0, 0.4)" << QColor(0, 0, 0, 102);
    QTest::newRow("rgba fraction one") << "rgba(255, 0, 51, 1)" << QColor(255, 0, 51, 255);
    QTest::newRow("rgba 0-255 obsidian") << "rgba(140, 20, 30, 255)" << QColor(140, 20, 30, 255);
    QTest::newRow("rgba 0-255 pinky") << "rgba(255, 139, 148, 216)" << QColor(255, 139, 148, 216);
    QTest::newRow("rgba tight") << "rgba(74,222,128,0.05)" << QColor(74, 222, 128, 13);
    // Empty and unparseable text yield a valid, fully transparent colour rather than an invalid
    // one.
    QTest::newRow("empty") << "" << QColor(0, 0, 0, 0);
    QTest::newRow("unparseable") << "chartreuse-ish" << QColor(0, 0, 0, 0);
}

void StylesTest::palette_color_forms() {
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor color = palette_color(text);
    QVERIFY(color.isValid());
    QCOMPARE(color.alpha(), expected.alpha());
    // RGB is compared only for visible colours, since a transparent result may carry any RGB.
    if (expected.alpha() > 0) QCOMPARE(color.rgb(), expected.rgb());
}

// Each row names the token keys for the grid and scanline colours and whether either kind of line
// should show; the same theme can draw grid lines under one key and nothing under another.
void StylesTest::backdrop_draws_only_visible_lines_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("grid_key");
    QTest::addColumn<QString>("scanline_key");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("scanlines");
    QTest::newRow("obsidian") << "Obsidian"
                              << "grid_line"
                              << "scanline" << true << true;
    QTest::newRow("daylight") << "Daylight"
                              << "grid_line"
                              << "scanline" << false << false;
    QTest::newRow("daylight study") << "Daylight"
                                    << "grid_color"
                                    << "scanline_color" << true << false;
    QTest::newRow("beach") << "Beach Fun"
                           << "grid_color"
                           << "scanline_color" << false << false;
    QTest::newRow("pinky") << "Pinky Pie"
                           << "grid_line"
                           << "scanline" << true << false;
    QTest::newRow("the office") << "The Office"
                                << "grid_line"
                                << "scanline" << false << false;
    QTest::newRow("red") << "Red Cyberpunk"
                         << "grid_color"
                         << "scanline_color" << true << true;
    // Keys no palette defines must draw nothing at all.
    QTest::newRow("missing keys") << "Obsidian"
                                  << "no_grid"
                                  << "no_scanline" << false << false;
}

void StylesTest::backdrop_draws_only_visible_lines() {
    QFETCH(QString, theme);
    QFETCH(QString, grid_key);
    QFETCH(QString, scanline_key);
    QFETCH(bool, grid);
    QFETCH(bool, scanlines);
    activate_theme(theme);
    QWidget widget;
    widget.resize(120, 100);
    // Starting from fully transparent pixels lets any nonzero alpha mark something drawn.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives only in this block, so painting is finished before the image is read.
        QPainter painter(&image);
        paint_backdrop(painter, &widget, grid_key, scanline_key);
    }
    const auto drawn = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    // Lines are 1 pixel wide and antialiased, so a line at 40 may show in 39 and 40.
    const auto near = [&](int x, int y, bool vertical) {
        return vertical ? drawn(x - 1, y) || drawn(x, y) : drawn(x, y - 1) || drawn(x, y);
    };
    // Probes sit on columns 40 and 80 and on rows 20 and 96, where lines are expected, at points
    // that lie off the other kind of line.
    QCOMPARE(near(40, 22, true), grid);
    QCOMPARE(near(80, 62, true), grid);
    QCOMPARE(near(22, 20, false), scanlines);
    QCOMPARE(near(62, 96, false), scanlines);
    QVERIFY(!drawn(22, 22));  // between grid lines and scanlines
    // When neither kind of line is expected, every pixel of the image must stay untouched.
    if (!grid && !scanlines) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) QVERIFY(!drawn(x, y));
        }
    }
}

// apply_glow defaults to blur 15, zero offset and rgba(255, 0, 51, 0.6); a later call replaces and
// destroys the earlier effect, and an empty colour falls back to DEFAULT_GLOW_COLOR.
void StylesTest::glow_replaces_the_effect() {
    QWidget widget;
    apply_glow(&widget);
    QPointer<QGraphicsEffect> first = widget.graphicsEffect();
    auto* glow = qobject_cast<QGraphicsDropShadowEffect*>(first.data());
    QVERIFY(glow);
    QCOMPARE(glow->blurRadius(), 15.0);
    QCOMPARE(glow->offset(), QPointF(0, 0));
    QCOMPARE(glow->color(), palette_color("rgba(255, 0, 51, 0.6)"));

    apply_glow(&widget, COLORS["state_danger"], 10);
    // The QPointer shows the first effect was destroyed, not merely detached.
    QVERIFY(first.isNull());
    glow = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
    QVERIFY(glow);
    QCOMPARE(glow->blurRadius(), 10.0);
    QCOMPARE(glow->color(), QColor("#FF5F57"));

    apply_glow(&widget, "");
    glow = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
    QCOMPARE(glow->color(), palette_color(DEFAULT_GLOW_COLOR));
}

// Beach Fun's surface level gives blur 12, offset (4, 6) and a faint black; "floating" moves the
// offset to (10, 15). An unknown level leaves whatever effect is already installed, including none
// at all.
void StylesTest::hierarchical_shadow_uses_the_depth_record() {
    QWidget widget;
    activate_theme("Beach Fun");
    apply_hierarchical_shadow(&widget);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->blurRadius(), 12.0);
    QCOMPARE(shadow->offset(), QPointF(4, 6));
    QCOMPARE(shadow->color(), palette_color("rgba(0, 0, 0, 0.08)"));

    apply_hierarchical_shadow(&widget, "floating");
    shadow = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
    QCOMPARE(shadow->offset(), QPointF(10, 15));

    // The pointer is unchanged, so the call neither replaced nor removed the effect.
    apply_hierarchical_shadow(&widget, "heavy");
    QCOMPARE(widget.graphicsEffect(), shadow);

    QWidget bare;
    apply_hierarchical_shadow(&bare, "heavy");
    QVERIFY(!bare.graphicsEffect());
}

KESTROVA_TEST(StylesTest);
#include "test_styles.moc"
