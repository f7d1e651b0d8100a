#include "gui/kit/themed.h"

#include <QWidget>

namespace kestrova {

void update_themed_children(const QWidget* root) {
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (auto* themed = dynamic_cast<Themed*>(child)) themed->update_theme();
    }
}

}  // namespace kestrova
