// The main window after the settings were saved: the configuration it shares with
// study mode and the practice screens is read again and the saved theme applied;
// no screen reads the store again for it (study mode takes its peek key from the
// record when it is next shown). After a sign-out, the lock screen.
#include "core/auth/supabase_manager.h"
#include "core/config.h"
#include "gui/dialogs/action_failure.h"
#include "gui/kit/run_job_once.h"
#include "gui/shell/main_window.h"
#include "gui/views/settings_view.h"

namespace kestrova {

void MainWindow::connect_settings(SettingsView* settings) {
    connect(settings, &SettingsView::settings_changed, this, &MainWindow::_on_settings_changed);
    connect(settings, &SettingsView::language_changed, this, &MainWindow::retranslate_ui);
    // A sign-out ends the stored session and locks the window over the dashboard.
    connect(settings, &SettingsView::logout_requested, this, [this] {
        SupabaseManager* manager = &sign_in_service();
        // Ended at the service in the background; the window does not wait for it.
        run_job_once(
            this,
            [manager, ended = manager->session()](const JobStop&) {
                manager->end_session_at_service(ended);
                return true;
            },
            [](JobResult<bool>) {});
        try {
            manager->clear_session();
        } catch (const std::exception& error) {
            // The session has ended in memory all the same; only the file still
            // holds it, and the user has to know that a restart would sign in again.
            tell_failure(this, QStringLiteral("Sign-Out Not Saved"),
                         QStringLiteral("You are signed out, but the settings file could not be "
                                        "written:\n\n%1\n\nUntil it can be, the next start signs "
                                        "you in again.")
                             .arg(QString::fromStdString(error.what())));
        }
        _navigate(ScreenIndex::Dashboard);
        _show_login_overlay();
    });
}

void MainWindow::_on_settings_changed() {
    // Assigned in place: study mode and the practice screens hold this record's address.
    config_ = load_config();
    apply_theme(QString::fromStdString(config_.general.design));
}

}  // namespace kestrova
