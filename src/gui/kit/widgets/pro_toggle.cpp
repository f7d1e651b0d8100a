/*
 * Gives the check box its styled object name, a fixed 40 x 24 size and a pointing cursor.
 */
#include "gui/kit/widgets/pro_toggle.h"

namespace kestrova {

ProToggle::ProToggle(QWidget* parent) : QCheckBox(parent) {
    setObjectName(QStringLiteral("toggleSwitch"));
    setFixedSize(40, 24);
    setCursor(Qt::PointingHandCursor);
}

}  // namespace kestrova
