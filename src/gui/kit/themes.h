// The theme table's contents; styles.cpp owns the table built from it.
#pragma once

#include "gui/kit/styles.h"

namespace kestrova {

ThemeTable build_theme_table();

}  // namespace kestrova
