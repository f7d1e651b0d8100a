// The main window's sign-in gate: the check after start-up, the lock screen and
// what a successful sign-in unlocks.
#include <QPushButton>
#include <exception>

#include "core/auth/supabase_manager.h"
#include "gui/login/background_call.h"
#include "gui/login/login_overlay.h"
#include "gui/shell/main_window.h"

namespace kestrova {

bool MainWindow::sign_in_check_wanted() {
    return qEnvironmentVariableIsEmpty("KESTROVA_NO_SIGN_IN_CHECK");
}

void MainWindow::_check_auth() {
    SupabaseManager* manager = supabase_ ? supabase_ : &get_supabase_manager();
    // Without a service or a stored session the answer needs no request: lock at once.
    if (!manager->has_client() || manager->session().access_token.empty()) {
        _show_login_overlay();
        return;
    }
    run_in_background<bool>(
        this,
        [manager] {
            try {
                return manager->is_authenticated();
            } catch (const std::exception&) {
                return false;
            }
        },
        [this](bool signed_in) {
            if (!signed_in) _show_login_overlay();
        });
}

void MainWindow::_show_login_overlay() {
    if (!login_overlay_) {
        login_overlay_ = new LoginOverlay(this, supabase_ ? supabase_ : &get_supabase_manager());
        connect(login_overlay_, &LoginOverlay::login_successful, this,
                &MainWindow::_on_login_success);
    } else if (!login_overlay_->isVisible()) {
        login_overlay_->reset();
    }
    login_overlay_->setGeometry(rect());
    login_overlay_->show();
    login_overlay_->raise();
    login_overlay_->sign_in_button()->setFocus();
    set_navigation_locked(true);
}

void MainWindow::_on_login_success() {
    set_navigation_locked(false);
    _refresh_all_views();
    _update_sidebar_stats();
}

}  // namespace kestrova
