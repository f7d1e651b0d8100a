// The lock screen of a user who has not signed in.
#include "gui/login/login_overlay.h"
#include "screen_tour/tour.h"

namespace kestrova::tour {

std::vector<Shot> account_shots() {
    return {{QStringLiteral("login_overlay"),
             [](Tour& tour) {
                 tour.show(ScreenIndex::Dashboard);
                 tour.window()._show_login_overlay();
                 LoginOverlay* overlay = tour.window().login_overlay();
                 // Everything below the title bar, which keeps working.
                 const QRect window = tour.window().rect();
                 if (!overlay || !overlay->isVisible() || overlay->geometry().top() <= 0 ||
                     overlay->geometry() != window.adjusted(0, overlay->geometry().top(), 0, 0)) {
                     throw Error("the lock screen does not cover the window below its title bar");
                 }
             },
             // The shots after this one show an unlocked window again.
             [](Tour& tour) {
                 const QPixmap picture = tour.window().grab();
                 tour.window().login_overlay()->hide();
                 tour.window().set_navigation_locked(false);
                 return picture;
             }}};
}

}  // namespace kestrova::tour
