/*
 * Puts the active palette's depth shadows on the widget handed to the mixin; styles draws the
 * resting shadow and JuiceManager animates the lift.
 */
#include "gui/kit/depth_widget_mixin.h"

#include "gui/kit/juice_manager.h"
#include "gui/kit/styles.h"

namespace kestrova {

void DepthWidgetMixin::apply_depth(const QString& level) {
    apply_hierarchical_shadow(self_, level);
}

void DepthWidgetMixin::lift() {
    // A palette without a "floating" level leaves the current shadow untouched.
    if (const ShadowLevel* floating = COLORS.depth.find(QStringLiteral("floating"))) {
        JuiceManager::get_instance().z_lift(self_, *floating);
    }
}

void DepthWidgetMixin::land() {
    if (COLORS.depth.contains(QStringLiteral("surface"))) apply_depth(QStringLiteral("surface"));
}

}  // namespace kestrova
