// The look the library's dialogs share, from the active palette: dialog panel,
// inputs, the primary button (greyed while disabled) and the plain buttons.
#pragma once

#include <QString>

namespace kestrova {

QString dialog_style_sheet();

}  // namespace kestrova
