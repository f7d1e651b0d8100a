// The seven themes, written as the design table: one row per token key with the value
// of each theme in table order (nullptr where a theme lacks the key), then the depth
// and geometry records per theme.
#include "gui/kit/themes.h"

#include <array>

namespace kestrova {

namespace {

// The width of every row array. With more initialisers than this the code fails to compile; with
// fewer, the rest are zero-filled, and in a token row a zero entry reads as a missing key.
constexpr int THEME_COUNT = 7;

// Index order here is the column order of every token row, the order of DEPTH_ROWS and
// GEOMETRY_ROWS, and the order in which build_theme_table adds the themes.
constexpr std::array<const char*, THEME_COUNT> THEME_NAMES = {
    "Obsidian",     "Daylight",   "Beach Fun",    "Pinky Pie",
    "Cyber Forest", "The Office", "Red Cyberpunk"};

// One token key with one value per theme, indexed like THEME_NAMES; a nullptr value means that
// theme has no such key.
struct TokenRow {
    // Becomes the palette key after Latin-1 decoding; every key in the table is plain ASCII.
    const char* key;
    // build_theme_table reads values[theme] for the theme it is building, so column 3 is Pinky Pie
    // and column 6 is Red Cyberpunk.
    std::array<const char*, THEME_COUNT> values;
};

// Colour, typography, metric and header-title tokens.
constexpr TokenRow TOKEN_ROWS[] = {
    {"obsidian", {"#000000", "#F2E8D5", "#F5F5DC", "#FFF5F8", "#0a0f0a", "#111827", "#050505"}},
    {"sidebar_bg",
     {"transparent", "#FAF9F6", "#F5F5DC", "#FADADD", "rgba(20, 30, 20, 0.95)", "#111827",
      "rgba(5, 5, 5, 0.4)"}},
    {"struct_gray", {"#121214", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#141e14", "#1F2937", "#1a1a1a"}},
    {"surface_1", {"#1C1C1E", "#F5F5F0", "#F5F5DC", "#FADADD", "#141e14", "#1F2937", "#1a1a1a"}},
    {"panel_gray", {"#1C1C1E", "#F5F5F0", "#F5F5DC", "#FADADD", "#141e14", "#1F2937", "#1a1a1a"}},
    {"surface_2",
     {"#2C2C2E", "#FFFFFF", "#FFFFFF", "#FFFFFF", "rgba(45, 74, 45, 0.2)", "#374151",
      "rgba(255, 0, 51, 0.05)"}},
    {"surface_3",
     {"#3A3A3C", "#E5E5E0", "#EBEBD0", "#FDE2E4", "#2d4a2d", "#4B5563", "rgba(255, 0, 51, 0.1)"}},
    {"apple_secondary",
     {"#2C2C2E", "#E5E5E0", "#EBEBD0", "#FDE2E4", "#2d4a2d", "#4B5563", "rgba(255, 0, 51, 0.15)"}},
    {"graphite", {"#1D1D1F", "#D1D1CB", "#D1D1B8", "#4A2C40", "#2d4a2d", "#9CA3AF", "#1a1a1a"}},
    {"metallic", {"#D1D1D6", "#5A5A5C", "#4B5563", "#4A2C40", "#2d4a2d", "#374151", "#9ca3af"}},
    {"silver", {"#D1D1D6", "#3A3A3C", "#4B5563", "#4A2C40", "#2d4a2d", "#9CA3AF", "#9ca3af"}},
    {"osint_green", {"#30D158", "#1B6E30", "#047857", "#1F6B4A", "#4ade80", "#10B981", "#30D158"}},
    {"accent_green", {"#30D158", "#1B6E30", "#047857", "#1F6B4A", "#4ade80", "#10B981", "#ff3355"}},
    {"accent_blue", {"#0A84FF", "#007AFF", "#5D5FEF", "#D1D1F0", "#4ade80", "#6B7280", "#ff0033"}},
    {"accent_cyan", {"#00F5FF", "#005EB8", "#4F46E5", "#A33A4E", "#4ade80", "#9CA3AF", "#ff4d6a"}},
    {"state_danger", {"#FF5F57", "#D70015", "#EF4444", "#FF8B94", "#a0522d", "#EF4444", "#ff0033"}},
    {"danger", {"#FF5F57", "#D70015", "#EF4444", "#FF8B94", "#a0522d", "#EF4444", "#ff0033"}},
    {"accent_purple",
     {"#BF5AF2", "#AF52DE", "#A855F7", "#D1D1F0", "#a855f7", "#8b5cf6", "#ff0033"}},
    {"state_success",
     {"#30D158", "#248A3D", "#10B981", "#A8E6CF", "#4ade80", "#10B981", "#28C840"}},
    {"state_warning",
     {"#FEBC2E", "#B25E02", "#F59E0B", "#FFD3B6", "#a0522d", "#F59E0B", "#FEBC2E"}},
    {"state_info", {"#0A84FF", "#007AFF", "#5D5FEF", "#D1D1F0", "#4ade80", "#6B7280", "#0A84FF"}},
    {"glass",
     {"rgba(18, 18, 18, 0.6)", "rgba(242, 232, 213, 0.6)", "rgba(245, 245, 220, 0.6)",
      "rgba(255, 245, 248, 0.7)", "rgba(20, 30, 20, 0.8)", "rgba(31, 41, 55, 0.95)",
      "rgba(5, 5, 5, 0.4)"}},
    {"glass_tile",
     {"rgba(28, 28, 30, 0.6)", "rgba(255, 255, 255, 0.6)", "rgba(255, 255, 255, 0.8)",
      "rgba(255, 255, 255, 0.7)", "rgba(20, 30, 20, 0.6)", "rgba(31, 41, 55, 0.8)",
      "rgba(26, 26, 26, 0.6)"}},
    {"glass_border",
     {"rgba(255, 255, 255, 0.15)", "rgba(0, 0, 0, 0.12)", "#D1D1B8", "#FDE2E4", "#2d4a2d",
      "#374151", "rgba(255, 0, 51, 0.3)"}},
    {"divider",
     {"rgba(255, 255, 255, 0.08)", "rgba(0, 0, 0, 0.1)", "#D1D1B8", "#FDE2E4", "#2d4a2d", "#374151",
      "rgba(255, 0, 51, 0.2)"}},
    {"scanline",
     {"rgba(0, 0, 0, 0.2)", "transparent", "transparent", "transparent", "rgba(74, 222, 128, 0.05)",
      "transparent", "rgba(255, 0, 51, 0.03)"}},
    {"scanline_color",
     {"rgba(0, 0, 0, 0.2)", "transparent", "transparent", "transparent", "rgba(74, 222, 128, 0.05)",
      "transparent", "rgba(255, 0, 51, 0.03)"}},
    {"grid_line",
     {"rgba(255, 255, 255, 0.08)", "transparent", "transparent", "rgba(248, 177, 181, 0.2)",
      "rgba(74, 222, 128, 0.05)", "transparent", "rgba(255, 0, 51, 0.05)"}},
    {"grid_color",
     {"rgba(255, 255, 255, 0.08)", "rgba(0, 0, 0, 0.08)", "transparent", "transparent",
      "rgba(74, 222, 128, 0.05)", "transparent", "rgba(255, 0, 51, 0.05)"}},
    {"hover_overlay",
     {"rgba(255, 255, 255, 0.05)", "rgba(0, 0, 0, 0.05)", "rgba(79, 70, 229, 0.05)",
      "rgba(248, 177, 181, 0.15)", "rgba(74, 222, 128, 0.1)", "rgba(255, 255, 255, 0.05)",
      "rgba(255, 0, 51, 0.08)"}},
    {"surface_hover",
     {"#3A3A3C", "#E5E5E0", "#EBEBD0", "rgba(248, 177, 181, 0.15)", "rgba(45, 74, 45, 0.2)",
      "#374151", "rgba(255, 0, 51, 0.15)"}},
    {"surface_disabled",
     {"#2a2a3a", "#D1D1CB", "#D1D1B8", "#FDE2E4", "#2d4a2d", "#4B5563", "#1a1a1a"}},
    {"overlay_danger",
     {"rgba(140, 20, 30, 255)", "rgba(215, 0, 21, 0.8)", "rgba(239, 68, 68, 0.8)",
      "rgba(255, 139, 148, 216)", "rgba(160, 82, 45, 0.8)", "rgba(239, 68, 68, 0.8)",
      "rgba(255, 0, 51, 0.8)"}},
    {"overlay_warning",
     {"rgba(180, 30, 40, 255)", "rgba(178, 94, 2, 0.8)", "rgba(245, 158, 11, 0.8)",
      "rgba(255, 211, 182, 216)", "rgba(160, 82, 45, 0.8)", "rgba(245, 158, 11, 0.8)",
      "rgba(254, 188, 46, 0.8)"}},
    {"primary_button",
     {"#4B4B6D", "#1C1C1E", "#5D5FEF", "#F8B1B5", "#4ade80", "#374151", "#d6002b"}},
    {"primary_button_hover",
     {"#5A5A7D", "#3A3A3C", "#4F46E5", "#F8B1B5", "#22c55e", "#4B5563", "#e0003a"}},
    {"primary_button_text",
     {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#333333", "#0a0f0a", "#FFFFFF", "#FFFFFF"}},
    {"accent_blue_hover",
     {"#5dade2", "#5AC8FA", "#818CF8", "#D1D1F0", "#86efac", "#4B5563", "#e0003a"}},
    {"text_main", {"#FFFFFF", "#1C1C1E", "#1A1A1A", "#333333", "#f5f5dc", "#FFFFFF", "#ffffff"}},
    {"text_secondary",
     {"rgba(209, 209, 214, 0.7)", "#2C2C2E", "#374151", "#4A2C40", "rgba(245, 245, 220, 0.6)",
      "#9CA3AF", "#9ca3af"}},
    {"text_dim",
     {"#8E8E93", "#48484A", "#4B5563", "rgba(74, 44, 64, 0.95)", "rgba(245, 245, 220, 0.6)",
      "#9CA3AF", "#9ca3af"}},
    {"nav_active_text",
     {"#FFFFFF", "#0050A8", "#4338CA", "#4A2C40", "#4ade80", "#FFFFFF", "#ff4d6a"}},
    {"nav_active_bg",
     {"rgba(128, 128, 128, 0.15)", "rgba(0, 122, 255, 0.1)", "rgba(93, 95, 239, 0.1)",
      "rgba(255, 255, 255, 0.4)", "rgba(45, 74, 45, 0.4)", "#4B5563", "rgba(255, 0, 51, 0.1)"}},
    {"scrollbar_handle",
     {"rgba(128, 128, 128, 0.2)", nullptr, nullptr, "#FDE2E4", "#2d4a2d", "#4B5563",
      "rgba(255, 0, 51, 0.4)"}},
    {"heatmap_empty",
     {"#161b22", "#EBEDF0", "#EBEBD0", "#FFF5F8", "rgba(45, 74, 45, 0.2)", "#374151", "#1a1a1a"}},
    {"heatmap_1",
     {"#0e4429", "#9BE9A8", "#D1FAE5", "#FDE2E4", "rgba(74, 222, 128, 0.2)", "#4B5563", "#450a0a"}},
    {"heatmap_2",
     {"#006d32", "#40C463", "#34D399", "#FADADD", "rgba(74, 222, 128, 0.4)", "#6B7280", "#7f1d1d"}},
    {"heatmap_3",
     {"#26a641", "#30A14E", "#10B981", "#F8B1B5", "rgba(74, 222, 128, 0.7)", "#9CA3AF", "#b91c1c"}},
    {"heatmap_4", {"#39d353", "#216E39", "#047857", "#4A2C40", "#4ade80", "#F3F4F6", "#ff0033"}},
    {"radar_bg",
     {"rgba(0, 0, 0, 0.6)", "rgba(245, 245, 240, 0.8)", "rgba(245, 245, 220, 0.8)",
      "rgba(255, 245, 248, 0.8)", "rgba(20, 30, 20, 0.8)", "rgba(31, 41, 55, 0.9)",
      "rgba(5, 5, 5, 0.8)"}},
    {"metric_primary",
     {"#FFFFFF", "#1C1C1E", "#1A1A1A", "#333333", "#4ade80", "#FFFFFF", "#ff0033"}},
    {"glow_primary",
     {nullptr, nullptr, nullptr, "#F8B1B5", nullptr, nullptr, "rgba(255, 0, 51, 0.6)"}},
    {"screen_overlay",
     {nullptr, nullptr, nullptr, "rgba(255, 245, 248, 0.4)", nullptr, nullptr, nullptr}},
    {"border_main", {nullptr, nullptr, nullptr, "#FDE2E4", nullptr, nullptr, nullptr}},
    {"font_family_main",
     {"Inter, sans-serif", "Inter, sans-serif", "Inter, sans-serif", "Outfit, sans-serif",
      "Outfit, sans-serif", "Inter, sans-serif", "Orbitron, Inter, sans-serif"}},
    {"font_family_mono",
     {"JetBrains Mono", "JetBrains Mono", "JetBrains Mono", "JetBrains Mono", "JetBrains Mono",
      "JetBrains Mono", "JetBrains Mono"}},
    {"font_header", {"Orbitron", "Inter", "Inter", "Outfit", "Orbitron", "Inter", "Orbitron"}},
    {"font_family_icons",
     {"Material Symbols Outlined", "Material Symbols Outlined", "Material Symbols Outlined",
      "Material Symbols Outlined", "Material Symbols Outlined", "Material Symbols Outlined",
      "Material Symbols Outlined"}},
    {"border_radius", {"16px", "20px", "24px", "12px", "4px", "4px", "4px"}},
    {"radius_sm", {"4px", "4px", "6px", "4px", "2px", "2px", "4px"}},
    {"radius_md", {"8px", "8px", "12px", "8px", "4px", "4px", "6px"}},
    {"radius_lg", {"12px", "12px", "18px", "12px", "6px", "6px", "8px"}},
    {"radius_xl", {"16px", "16px", "24px", "20px", "8px", "8px", "10px"}},
    {"size_logo", {"30px", "28px", "30px", "30px", "30px", "30px", "30px"}},
    {"size_nav", {"15px", "14px", "15px", "14px", "15px", "15px", "15px"}},
    {"size_header", {"14px", "13px", "14px", "14px", "14px", "14px", "14px"}},
    {"size_stat_label", {"12px", "11px", "12px", "12px", "12px", "12px", "12px"}},
    {"size_stat_value", {"40px", "36px", "40px", "36px", "40px", "40px", "40px"}},
    {"size_body", {"12px", "12px", "12px", "12px", "12px", "12px", "12px"}},
    {"size_small", {"10px", "10px", "10px", "10px", "10px", "10px", "9px"}},
    {"size_tiny", {"8px", "8px", "8px", "8px", "8px", "8px", "8px"}},
    {"size_title", {"24px", "24px", "24px", "24px", "24px", "24px", "24px"}},
    {"size_display_1", {"80px", "80px", "80px", "80px", "80px", "80px", "80px"}},
    {"size_display_2", {"100px", "100px", "100px", "100px", "100px", "100px", "100px"}},
    {"spacing_2xs", {"2px", "2px", "2px", "2px", "2px", "2px", "2px"}},
    {"spacing_xs", {"4px", "4px", "4px", "4px", "4px", "4px", "4px"}},
    {"spacing_sm", {"8px", "8px", "8px", "8px", "8px", "8px", "8px"}},
    {"spacing_md", {"12px", "12px", "12px", "12px", "12px", "12px", "12px"}},
    {"spacing_lg", {"16px", "16px", "16px", "20px", "16px", "16px", "16px"}},
    {"spacing_xl", {"20px", "20px", "20px", "32px", "20px", "20px", "20px"}},
    {"header_title_1",
     {"COMMAND CENTER", "DAYLIGHT", "BEACH FUN", "COMMAND CENTER", "CYBER FOREST", "The Office",
      "COMMAND CENTER"}},
    {"header_title_2",
     {"TERMINAL_ALPHA", "SOLAR CORE", "TIDAL WAVE", "PASTEL_PINKY_PIE", "CANOPY NET",
      "Headquarters", "RED_CYBERPUNK"}},
};

// Plain values only, so that the rows are ready before any dynamic initialisation
// (THEMES is built from them while the program starts).
struct ShadowRow {
    // A blur of 0, as in The Office, gives a hard-edged shadow.
    qreal blur_radius;
    // Horizontal shift in pixels; Red Cyberpunk's surface level uses 0 and 0, which gives a
    // centred glow like apply_glow's.
    qreal offset_x;
    qreal offset_y;
    // A palette colour text, parsed by palette_color when the shadow is applied: "#000000" is
    // opaque, and an rgba text with a fraction is translucent.
    const char* color;

    // Converts the plain row to the runtime level; Obsidian's surface row {10, 4, 4, ...} becomes
    // blur 10 with offset (4, 4).
    ShadowLevel level() const {
        return {blur_radius, {offset_x, offset_y}, QString::fromLatin1(color)};
    }
};

// The two depth levels each theme gets, stored under the keys "surface" and "floating".
struct DepthRow {
    ShadowRow surface;
    ShadowRow floating;
};

// Row i belongs to THEME_NAMES[i]. The floating level has a larger offset than the surface level
// in every theme, and a larger blur in all themes but The Office, where both blurs are 0.
constexpr std::array<DepthRow, THEME_COUNT> DEPTH_ROWS = {{
    {{10, 4, 4, "rgba(0, 0, 0, 0.4)"}, {25, 12, 12, "rgba(0, 0, 0, 0.6)"}},
    {{8, 2, 2, "rgba(0, 0, 0, 0.1)"}, {20, 8, 8, "rgba(0, 0, 0, 0.15)"}},
    {{12, 4, 6, "rgba(0, 0, 0, 0.08)"}, {30, 10, 15, "rgba(0, 0, 0, 0.12)"}},
    {{15, 3, 3, "rgba(253, 226, 228, 0.5)"}, {35, 10, 10, "rgba(253, 226, 228, 0.7)"}},
    {{10, 2, 2, "rgba(74, 222, 128, 0.2)"}, {25, 8, 8, "rgba(74, 222, 128, 0.4)"}},
    {{0, 4, 4, "#000000"}, {0, 10, 10, "#000000"}},
    {{25, 0, 0, "rgba(255, 0, 51, 0.4)"}, {45, 15, 15, "rgba(255, 0, 51, 0.6)"}},
}};

// Sidebar shear per theme, in THEME_NAMES order; Daylight, Pinky Pie and The Office are unsheared.
constexpr std::array<ThemeGeometry, THEME_COUNT> GEOMETRY_ROWS = {{
    {-0.02, 0.01},
    {0, 0},
    {0.01, -0.01},
    {0, 0},
    {-0.01, 0.02},
    {0, 0},
    {-0.03, 0.02},
}};

}  // namespace

// Walks the themes in name order and fills each palette from that theme's column of the token rows
// and its entries in the depth and geometry arrays. The finished table is returned by value and
// stored once as THEMES.
ThemeTable build_theme_table() {
    ThemeTable table;
    for (int theme = 0; theme < THEME_COUNT; ++theme) {
        Palette palette;
        for (const TokenRow& row : TOKEN_ROWS) {
            // nullptr entries are skipped, so a theme lacking a key has no entry at all, and
            // Palette::value returns its fallback. For example, scrollbar_handle is missing from
            // Daylight and Beach Fun.
            if (const char* value = row.values[theme]) {
                // Values are decoded as Latin-1; every text in the table is plain ASCII.
                palette.tokens.set(QString::fromLatin1(row.key), QString::fromLatin1(value));
            }
        }
        // Every theme gets both levels, so apply_hierarchical_shadow finds "surface" and
        // "floating" in any theme; any other level name finds nothing and draws no shadow.
        palette.depth.set(QStringLiteral("surface"), DEPTH_ROWS[theme].surface.level());
        palette.depth.set(QStringLiteral("floating"), DEPTH_ROWS[theme].floating.level());
        // Copied from the constexpr row, so the palette holds its own geometry.
        palette.geometry = GEOMETRY_ROWS[theme];
        // Keyed by the display name, the same text resolve_theme_name looks up and activate_theme
        // returns.
        table.set(QString::fromLatin1(THEME_NAMES[theme]), palette);
    }
    return table;
}

}  // namespace kestrova
