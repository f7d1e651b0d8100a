/*
 * Names the frame and turns on its styled background, so the themed translucent, rounded and
 * bordered glass sheet is drawn behind its children.
 */
#include "gui/kit/widgets/glass_card.h"

#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

GlassCard::GlassCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("glassCard"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The qualified call runs this class's own version, as any call from a constructor would, even
    // when a subclass overrides it.
    GlassCard::update_theme();
}

void GlassCard::update_theme() {
    setStyleSheet(themed_sheet(QStringLiteral(
        "QFrame#glassCard { background-color: @glass_tile; border-radius: @border_radius;"
        " border: 1px solid @glass_border; }")));
}

}  // namespace kestrova
