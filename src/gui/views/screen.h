// What the main window asks of each of its screens.
#pragma once

#include "gui/db/store_changes.h"
#include "gui/kit/themed.h"

namespace kestrova {

class Screen : public Themed {
public:
    // Reloads what the screen shows through the facade; never restyles.
    virtual void refresh() = 0;
    // What of the store the screen shows: it is reloaded when shown after a change
    // to any of it. None: the window never reloads it.
    virtual DataChanges shows() const { return ALL_DATA_CHANGES; }
    // Reads again what the screen takes from the settings file; each time it is shown.
    virtual void reread_settings() {}
    // Captions again after a language change; screens with fixed captions keep them.
    virtual void retranslate_ui() {}
};

}  // namespace kestrova
