// The application style sheet. Its selectors name the object names the rest of the
// interface sets (centralWidget, titleBar, sidebar, navButton, primaryButton, ...).
#include "gui/kit/arrow_image.h"
#include "gui/kit/styles.h"

namespace kestrova {

namespace {

// Builds one rule at a time; `token` reads the theme, with a fallback where a theme
// may lack the key.
class SheetWriter {
public:
    // The writer keeps a reference, so the palette must outlive it; get_theme_qss passes an entry
    // of THEMES.
    explicit SheetWriter(const Palette& theme) : theme_(theme) {}

    // Every key this file reads without a fallback is set in all seven themes, so none of those
    // reads yields empty text.
    QString token(const QString& key) const { return theme_[key]; }
    // Used for keys some themes may lack. For example, scrollbar_handle is absent from Daylight
    // and Beach Fun, which therefore get the fallback.
    QString token(const QString& key, const QString& fallback) const {
        return theme_.value(key, fallback);
    }

    // Appends one rule: for example, rule("A", {"b: c"}) adds "A {", then "    b: c;", then "}",
    // each on its own line. Rules appear in call order, and at equal specificity a later rule
    // overrides an earlier one.
    void rule(const QString& selector, const QStringList& declarations) {
        sheet_ += selector + QStringLiteral(" {\n");
        for (const QString& declaration : declarations) {
            sheet_ += QStringLiteral("    ") + declaration + QStringLiteral(";\n");
        }
        sheet_ += QStringLiteral("}\n");
    }

    // The accumulated text of every rule added so far, in call order.
    const QString& sheet() const { return sheet_; }

private:
    const Palette& theme_;
    QString sheet_;
};

// Gives "property: value" without the semicolon, which rule adds.
QString decl(const char* property, const QString& value) {
    return QString::fromLatin1(property) + QStringLiteral(": ") + value;
}

// For literal values written in this file, such as "none" or "12px 16px".
QString decl(const char* property, const char* value) {
    return decl(property, QString::fromLatin1(value));
}

// solid("1px", "#374151") gives "1px solid #374151".
QString solid(const char* width, const QString& colour) {
    return QString::fromLatin1(width) + QStringLiteral(" solid ") + colour;
}

}  // namespace

QString get_theme_qss(const QString& theme_name) {
    // Resolving the name first means at() always finds an entry; an unknown name reads the
    // Obsidian row.
    SheetWriter w(THEMES.at(resolve_theme_name(theme_name)));
    const QString radius = w.token("border_radius");
    // All seven themes set font_family_main, so the fallback never reaches a sheet; Obsidian's
    // sheet uses "Inter, sans-serif".
    const QString main_font = w.token("font_family_main", "'Inter', sans-serif");
    const QString mono_font = w.token("font_family_mono");

    w.rule("QMainWindow, QWidget#centralWidget",
           {decl("background-color", w.token("obsidian")), decl("color", w.token("text_main")),
            decl("font-family", main_font)});
    w.rule("QFrame#titleBar", {decl("background-color", w.token("obsidian")),
                               decl("border-bottom", solid("1px", w.token("divider")))});
    w.rule("QFrame#glassTile, QFrame#glassCard, QFrame#card",
           {decl("background-color", w.token("struct_gray")),
            decl("border", solid("1px", w.token("divider"))), decl("border-radius", radius)});
    w.rule("QFrame#chiseledCard",
           {decl("background-color", w.token("struct_gray")),
            decl("border", solid("1px", w.token("glass_border"))), decl("border-radius", radius)});
    // Every theme sets sidebar_bg, and Obsidian's value is itself "transparent".
    w.rule("QFrame#sidebar", {decl("background-color", w.token("sidebar_bg", "transparent")),
                              decl("border-right", solid("1px", w.token("divider")))});
    w.rule("QFrame#navRow", {decl("background", "transparent"), decl("border", "none")});
    // font_header falls back to the main font, although every theme sets it; Obsidian's logo uses
    // "Orbitron".
    w.rule("QLabel#sidebarLogo",
           {decl("color", w.token("text_main")),
            decl("font-family", w.token("font_header", main_font)), decl("font-weight", "800"),
            decl("letter-spacing", "6px"), decl("font-size", w.token("size_logo", "30px")),
            decl("margin-bottom", "40px"), decl("border", "none")});
    w.rule("QLabel#navIcon", {decl("color", w.token("text_dim")), decl("background", "transparent"),
                              decl("border", "none")});
    w.rule("QPushButton#navButton",
           {decl("color", w.token("text_dim")), decl("background", "transparent"),
            decl("text-align", "left"), decl("padding", "12px 16px"), decl("border-radius", "0px"),
            decl("font-size", w.token("size_nav", "15px")), decl("font-weight", "100"),
            decl("letter-spacing", "3px"), decl("border", "none"), decl("outline", "none"),
            decl("font-family", w.token("font_family_mono", "JetBrains Mono"))});
    // Nested fallback: the theme's active navigation colour, otherwise its main text colour. Both
    // the hover and the checked rules use it.
    const QString nav_active_text = w.token("nav_active_text", w.token("text_main"));
    w.rule("QPushButton#navButton:hover",
           {decl("color", nav_active_text), decl("background", "rgba(128, 128, 128, 0.1)"),
            decl("border", "none")});
    // This rule comes after the hover rule, so at equal specificity a checked button under the
    // pointer takes the checked background.
    w.rule("QPushButton#navButton:checked",
           {decl("color", nav_active_text),
            decl("background", w.token("nav_active_bg", "rgba(128, 128, 128, 0.15)")),
            decl("border", "none")});
    w.rule("QComboBox",
           {decl("background-color", w.token("surface_1", "transparent")),
            decl("color", w.token("text_main")), decl("border", solid("1px", w.token("divider"))),
            decl("border-radius", radius), decl("padding", "6px"), decl("font-family", mono_font)});
    w.rule("QComboBox::drop-down", {decl("border", "none")});
    // A downward triangle in the secondary text colour; drawn from borders only when
    // its picture cannot be written (Qt draws that as a small square).
    const QString arrow = down_arrow_image(palette_color(w.token("text_secondary")));
    if (arrow.isEmpty()) {
        // The coloured top border between two transparent side borders forms the triangle: 5 + 5
        // pixels wide and 5 tall.
        w.rule("QComboBox::down-arrow",
               {decl("image", "none"), decl("border-left", "5px solid transparent"),
                decl("border-right", "5px solid transparent"),
                decl("border-top", solid("5px", w.token("text_secondary"))),
                decl("margin-right", "8px")});
    } else {
        // The arrow text goes into url() unchanged. The 10 x 5 size matches the border triangle of
        // the other branch.
        w.rule("QComboBox::down-arrow",
               {decl("image", QStringLiteral("url(%1)").arg(arrow)), decl("width", "10px"),
                decl("height", "5px"), decl("margin-right", "8px")});
    }
    // All themes set size_stat_label and size_stat_value, so these fallbacks never apply; Obsidian
    // gets 12px and 40px.
    w.rule("QLabel#metricLabel",
           {decl("font-size", w.token("size_stat_label", "11px")), decl("font-weight", "500"),
            decl("color", w.token("text_secondary")), decl("text-transform", "uppercase"),
            decl("letter-spacing", "2px"), decl("font-family", mono_font)});
    w.rule("QLabel#metricValue", {decl("font-size", w.token("size_stat_value", "36px")),
                                  decl("font-weight", "300"), decl("color", w.token("text_main")),
                                  decl("letter-spacing", "-1px"), decl("font-family", mono_font)});
    w.rule("QLabel#sectionHeader",
           {decl("font-size", w.token("size_body", "12px")), decl("font-weight", "600"),
            decl("color", w.token("text_main")), decl("letter-spacing", "2px"),
            decl("text-transform", "uppercase"), decl("font-family", w.token("font_family_main"))});
    // The fill is a fixed translucent grey, the same in every theme, rather than a token.
    w.rule("QLineEdit, QPlainTextEdit, QTextEdit",
           {decl("background-color", "rgba(128, 128, 128, 0.05)"),
            decl("border", solid("1px", w.token("divider"))), decl("border-radius", radius),
            decl("padding", "8px"), decl("color", w.token("text_main")),
            decl("font-family", mono_font)});
    // This comes after the input and combo-box rules, so on focus its border and fill replace
    // theirs. hover_overlay is set in all themes, so its fallback is never used.
    w.rule("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus",
           {decl("border", solid("1px", w.token("accent_cyan"))),
            decl("background-color", w.token("hover_overlay", "rgba(0, 122, 255, 0.05)"))});
    w.rule("QPushButton#primaryButton",
           {decl("background-color", w.token("primary_button")),
            decl("color", w.token("primary_button_text")),
            decl("font-family", w.token("font_family_main")), decl("font-weight", "700"),
            decl("border-radius", radius), decl("padding", "14px"),
            decl("text-transform", "uppercase"), decl("letter-spacing", "4px")});
    w.rule("QPushButton#primaryButton:hover",
           {decl("background-color", w.token("primary_button_hover"))});
    // The object-name selector is more specific than the plain QPushButton:focus rule below, so
    // primary buttons keep this 2px main-text border even though this rule comes first.
    w.rule("QPushButton#primaryButton:focus", {decl("border", solid("2px", w.token("text_main")))});
    w.rule("QPushButton:focus",
           {decl("outline", "none"), decl("border", solid("1px", w.token("accent_cyan")))});
    w.rule("QCheckBox:focus", {decl("color", w.token("accent_cyan"))});
    // Only vertical bars are styled here; horizontal bars keep the platform's look.
    w.rule("QScrollBar:vertical", {decl("width", "6px"), decl("background", "transparent")});
    w.rule("QScrollBar::handle:vertical",
           {decl("background", w.token("scrollbar_handle", "rgba(128, 128, 128, 0.2)")),
            decl("border-radius", "3px")});
    // The bar has no arrow buttons: without this, the platform style draws their
    // frames as small squares at both ends of every thin bar.
    w.rule("QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical",
           {decl("height", "0px"), decl("border", "none"), decl("background", "none")});
    // One rule per call above, in call order.
    return w.sheet();
}

}  // namespace kestrova
