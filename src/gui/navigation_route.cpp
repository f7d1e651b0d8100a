/*
 * Each route is owned by its window and forwards its stored target to _navigate.
 */
#include "gui/navigation_route.h"

#include "gui/main_window.h"

namespace kestrova {

NavigationRoute::NavigationRoute(int target, MainWindow* window)
    : QObject(window), target_(target), window_(window) {}

void NavigationRoute::go() { window_->_navigate(target_); }

}  // namespace kestrova
