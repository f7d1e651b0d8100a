// The main window's sign-in gate: the check after start-up, the lock screen, what
// a successful sign-in unlocks, and studying on while the service is away.
#include <QPushButton>
#include <exception>

#include "core/auth/local_account_service.h"
#include "core/auth/supabase_manager.h"
#include "core/console.h"
#include "gui/kit/run_job_once.h"
#include "gui/kit/widgets/custom_title_bar.h"
#include "gui/login/login_overlay.h"
#include "gui/shell/account_service_starter.h"
#include "gui/shell/main_window.h"

namespace kestrova {

// An unset or empty variable keeps the check on; any non-empty value turns it off.
bool MainWindow::sign_in_check_wanted() {
    return qEnvironmentVariableIsEmpty("KESTROVA_NO_SIGN_IN_CHECK");
}

// A manager given through set_supabase_manager is used first; otherwise the shared one is used.
SupabaseManager& MainWindow::sign_in_service() const {
    return supabase_ ? *supabase_ : get_supabase_manager();
}

void MainWindow::start_account_service(AppConfig config) {
    start_account_service_job(this, std::move(config),
                              [this](std::shared_ptr<LocalAccountService> service) {
                                  own_account_service_ = std::move(service);
                                  // The check runs only once the service is kept, so it never asks
                                  // for a service that is not there yet.
                                  if (sign_in_check_wanted()) _check_auth();
                              });
}

void MainWindow::_check_auth() {
    SupabaseManager& manager = sign_in_service();
    // Without a service or a stored session the answer needs no request: lock at once.
    if (!manager.has_client() || manager.session().access_token.empty()) {
        _show_login_overlay();
        return;
    }
    ensure_login_overlay();
    login_overlay_->show_checking();
    show_overlay_on_top();
    // Each check takes a new number. The deadline and the answer both carry it, so either one is
    // ignored once a newer check, sign-in or sign-out has taken place.
    const int check = ++sign_in_check_;
    // The window is usable again within the deadline whatever the service does.
    QTimer::singleShot(SIGN_IN_CHECK_DEADLINE_MS, this, [this, check] {
        // Acts only when no answer came first. For check 3, a Valid answer after one second hides
        // the overlay, so at five seconds checking() is false and nothing happens.
        if (check == sign_in_check_ && login_overlay_->checking()) {
            _on_sign_in_checked(check, SessionCheck::Unreachable);
        }
    });
    ask_sign_in_service(check);
}

void MainWindow::ask_sign_in_service(int check) {
    SupabaseManager* manager = &sign_in_service();
    run_job_once(
        this,
        [manager](const JobStop&) {
            // An exception from the request counts as Invalid and locks the window; it is not
            // treated as offline.
            try {
                return manager->check_session(std::chrono::milliseconds(SIGN_IN_CHECK_DEADLINE_MS));
            } catch (const std::exception&) {
                return SessionCheck::Invalid;
            }
        },
        [this, check](JobResult<SessionCheck> result) {
            // A job that gives no value is also treated as Invalid.
            _on_sign_in_checked(check, result.value.value_or(SessionCheck::Invalid));
        });
}

void MainWindow::_on_sign_in_checked(int check, SessionCheck result) {
    // A sign-in or sign-out since the check was asked makes its answer stale.
    if (check != sign_in_check_) return;
    if (result == SessionCheck::Invalid) {
        set_sign_in_offline(false);
        _show_login_overlay();
        return;
    }
    // Valid and Unreachable both keep the stored session; only Unreachable starts the retry timer
    // and the OFFLINE status.
    set_sign_in_offline(result == SessionCheck::Unreachable);
    // A retry's answer arrives while the overlay is hidden, so only the first check hides it and
    // unlocks navigation.
    if (login_overlay_ && login_overlay_->checking()) {
        console::print(console::Category::Auth,
                       result == SessionCheck::Valid
                           ? "[MainWindow] The stored sign-in is valid."
                           : "[MainWindow] The sign-in service does not answer: working offline.");
        login_overlay_->reset();
        login_overlay_->hide();
        set_navigation_locked(false);
    }
}

void MainWindow::set_sign_in_offline(bool offline) {
    if (offline) {
        // UniqueConnection keeps repeated offline answers from connecting the retry more than
        // once. A timer that is already running keeps its period and is not restarted.
        connect(&sign_in_retry_, &QTimer::timeout, this, &MainWindow::_retry_sign_in_check,
                Qt::UniqueConnection);
        if (!sign_in_retry_.isActive()) sign_in_retry_.start(SIGN_IN_RETRY_MS);
    } else {
        sign_in_retry_.stop();
    }
    if (offline == sign_in_offline_) return;
    sign_in_offline_ = offline;
    _update_status_line();
}

// A retry shows no checking overlay and sets no deadline timer. If it answers Invalid, it still
// locks the window.
void MainWindow::_retry_sign_in_check() { ask_sign_in_service(++sign_in_check_); }

void MainWindow::ensure_login_overlay() {
    if (login_overlay_) return;
    login_overlay_ = new LoginOverlay(this, &sign_in_service());
    login_overlay_->keep_uncovered(title_bar_);
    connect(login_overlay_, &LoginOverlay::login_successful, this, &MainWindow::_on_login_success);
}

void MainWindow::show_overlay_on_top() {
    login_overlay_->show();
    login_overlay_->raise();
    set_navigation_locked(true);
}

void MainWindow::_show_login_overlay() {
    // Bumping the counter drops any pending answer or deadline, so a late Valid answer cannot hide
    // the lock screen.
    ++sign_in_check_;
    set_sign_in_offline(false);
    ensure_login_overlay();
    // A lock screen that is already visible in its sign-in state is left as it is.
    if (!login_overlay_->isVisible() || login_overlay_->checking()) login_overlay_->reset();
    show_overlay_on_top();
    console::print(console::Category::Auth, "[MainWindow] Sign-in required: the window is locked.");
    login_overlay_->sign_in_button()->setFocus();
    login_overlay_->check_service();
}

void MainWindow::_on_login_success() {
    console::print(console::Category::Auth, "[MainWindow] Signed in: the window is unlocked.");
    // Makes a check that is still in flight stale, so its answer cannot lock the window again.
    ++sign_in_check_;
    set_sign_in_offline(false);
    set_navigation_locked(false);
    _refresh_all_views();
    _update_sidebar_stats();
}

}  // namespace kestrova
