// Stands in the window's stack for a screen that has not been built yet; it carries
// the screen's class name as its object name and shows it.
#pragma once

#include <QWidget>

namespace kestrova {

class PlaceholderView : public QWidget {
    Q_OBJECT

public:
    PlaceholderView(const QString& class_name, QWidget* parent = nullptr);
};

}  // namespace kestrova
