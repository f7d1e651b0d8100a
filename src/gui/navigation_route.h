// One hop of the window's navigation: a screen signal connected to go() shows the
// screen at `target`, whatever the signal carried.
#pragma once

#include <QObject>

namespace kestrova {

class MainWindow;

class NavigationRoute : public QObject {
    Q_OBJECT

public:
    NavigationRoute(int target, MainWindow* window);

public slots:
    void go();

private:
    int target_;
    MainWindow* window_;
};

}  // namespace kestrova
