#include "gui/kit/themed.h"

#include <QWidget>

namespace kestrova {

namespace {

// Deepest first: a parent that colours its children (a results page giving its
// cards the colours of their figures) has the last word over their own defaults.
void update_below(const QWidget* parent) {
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child) continue;
        update_below(child);
        if (auto* themed = dynamic_cast<Themed*>(child)) themed->update_theme();
    }
}

}  // namespace

void update_themed_children(const QWidget* root) { update_below(root); }

}  // namespace kestrova
