// What the main window asks of each of its screens.
#pragma once

#include "gui/kit/themed.h"

namespace kestrova {

class Screen : public Themed {
public:
    // Reloads what the screen shows through the facade.
    virtual void refresh() = 0;
    // Captions again after a language change; screens with fixed captions keep them.
    virtual void retranslate_ui() {}
};

}  // namespace kestrova
