/*
 * Produces the dialogs' shared style sheet: a fixed template of Qt style rules whose @ tokens are
 * left to themed_sheet to resolve from the active theme.
 */
#include "gui/dialogs/dialog_style.h"

#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

QString dialog_style_sheet() {
    // Rules keyed on object names (dialogHeader, dialogInfo, primaryButton) reach only widgets
    // that set those names. The later QTextEdit rule replaces the input rule's zero vertical
    // padding with 8px on every side.
    return themed_sheet(QStringLiteral(
        "QDialog { background-color: @panel_gray; color: @text_main; }"
        "QLabel { color: @text_main; background: transparent; }"
        "QLabel#dialogHeader { font-size: @size_header; font-weight: 600; }"
        "QLabel#dialogInfo { color: @text_dim; font-size: @size_small; }"
        "QLineEdit, QComboBox, QTextEdit { background-color: @surface_2; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_md; padding: 0 10px; }"
        "QTextEdit { padding: 8px; }"
        "QLineEdit:disabled { color: @text_dim; }"
        "QComboBox QAbstractItemView { background-color: @surface_2; color: @text_main;"
        " selection-background-color: @surface_hover; }"
        "QPushButton { background-color: @surface_3; color: @text_main;"
        " border: 1px solid @glass_border; border-radius: @radius_md; padding: 0 18px; }"
        "QPushButton:hover { background-color: @surface_hover; }"
        "QPushButton#primaryButton { background-color: @primary_button;"
        " color: @primary_button_text; border: none; font-weight: 600; }"
        "QPushButton#primaryButton:hover { background-color: @primary_button_hover; }"
        "QPushButton#primaryButton:disabled { background-color: @surface_disabled;"
        " color: @text_dim; }"));
}

}  // namespace kestrova
