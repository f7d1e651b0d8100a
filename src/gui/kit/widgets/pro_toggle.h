// The settings screen's on/off switch: a check box the application style sheet
// finds by its object name.
#pragma once

#include <QCheckBox>

namespace kestrova {

class ProToggle : public QCheckBox {
    Q_OBJECT
public:
    explicit ProToggle(QWidget* parent = nullptr);
};

}  // namespace kestrova
