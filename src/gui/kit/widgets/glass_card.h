// The translucent container of a screen section (analytics, settings) and the base
// of the kit's glass item cards.
#pragma once

#include <QFrame>

namespace kestrova {

class GlassCard : public QFrame {
    Q_OBJECT
public:
    explicit GlassCard(QWidget* parent = nullptr);

    // Re-reads the palette after a theme switch.
    Q_INVOKABLE virtual void update_theme();
};

}  // namespace kestrova
