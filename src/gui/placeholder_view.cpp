/*
 * Shows the given class name centred in an otherwise empty widget and uses it as the object name,
 * so the screen can be found by that name.
 */
#include "gui/placeholder_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

PlaceholderView::PlaceholderView(const QString& class_name, QWidget* parent) : QWidget(parent) {
    setObjectName(class_name);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(class_name, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

}  // namespace kestrova
