// The translucent container of a screen section (analytics, settings) and the base
// of the kit's glass item cards.
#pragma once

#include <QFrame>

#include "gui/kit/themed.h"

namespace kestrova {

class GlassCard : public QFrame, public Themed {
    Q_OBJECT
public:
    explicit GlassCard(QWidget* parent = nullptr);

    // Re-reads the palette after a theme switch.
    void update_theme() override;
};

}  // namespace kestrova
