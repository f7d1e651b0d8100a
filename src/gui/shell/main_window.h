// The application's only top-level window: title row, navigation sidebar, the
// stack of the seven screens, the session panel and the footer status line.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "core/config.h"
#include "core/platform/system_load.h"
#include "gui/shell/screen_freshness.h"
#include "gui/shell/screen_index.h"
#include "gui/study_session/study_session.h"
#include "vision/face_landmarks.h"

class QFrame;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace kestrova {

class CustomTitleBar;
class GUIDatabase;
class HardcoreMode;
class PeakGlowOverlay;
class I18N;
class LocalAccountService;
class LoginOverlay;
class SupabaseManager;
enum class SessionCheck;
class SessionIndicator;
class SessionPanel;
class DashboardView;
class Screen;
class SettingsView;
class StudyModeView;

// "HH:MM:SS", hours not wrapped at 24.
QString format_session_clock(std::int64_t seconds);

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* VERSION = "1.0.0-PRO";

    // Which screens the window builds before it is first shown: all of them, or only
    // the first (the program's start, which shows the window sooner); the others are
    // then built one at a time once it is up, or at once when asked for.
    enum class ScreenBuilding { AllAtOnce, FirstOnly };

    explicit MainWindow(GUIDatabase* db = nullptr, std::optional<AppConfig> config = std::nullopt,
                        QWidget* parent = nullptr,
                        ScreenBuilding building = ScreenBuilding::AllAtOnce);
    ~MainWindow() override;

    // Switches screens unless the navigation lock is on (then a warning box).
    void _navigate(ScreenIndex index);
    // Every caption again, after a language change.
    void retranslate_ui();
    // Every screen whose data is out of date reloads: the shown one now, the others
    // when they are shown.
    void _refresh_all_views();
    // Applies a theme by name (unknown names: Obsidian) to the whole window.
    void apply_theme(const QString& theme_name);
    // Streak, due cards and XP in the sidebar's status card.
    void _update_sidebar_stats();

    void set_navigation_locked(bool locked) { navigation_locked_ = locked; }
    bool navigation_locked() const { return navigation_locked_; }
    ScreenIndex current_screen() const;
    // The screen, built first if it was not yet.
    QWidget* screen(ScreenIndex index);
    // How many of the seven screens exist yet.
    int built_screen_count() const;
    GUIDatabase& db() { return *db_; }
    AppConfig& config() { return config_; }

    // Study sessions -----------------------------------------------------------------
    // Focus figures on the session panel, every second of a tracked session; the
    // window glows from 98 percent.
    void update_focus_stats(double focus_percent, int interruptions, double penalty = 0.0);
    StudySession& study_session() const { return *study_session_; }
    StudyModeView* study_mode();
    SessionPanel* session_panel() const { return session_panel_; }
    SessionIndicator* session_indicator() const { return session_indicator_; }
    HardcoreMode& hardcore_mode() { return *hardcore_; }
    QLabel* session_clock() const { return session_clock_; }
    QWidget* sidebar() const { return sidebar_; }
    PeakGlowOverlay* peak_glow() const { return peak_glow_; }

    void _on_session_started();
    void _on_session_ended();
    void _on_focus_changed(bool focused);
    void _on_distraction();
    void _abort_session();
    void _bring_to_front();
    void _on_session_frame(const cv::Mat& frame, bool is_looking,
                           const kestrova::FaceLandmarks& landmarks);

    // Sign-in gate -------------------------------------------------------------------
    // The start-up check of a stored session answers within this time; a service
    // that has not answered by then counts as unreachable.
    static constexpr int SIGN_IN_CHECK_DEADLINE_MS = 5'000;
    // While the service is unreachable the check is asked again this often.
    static constexpr int SIGN_IN_RETRY_MS = 5 * 60 * 1000;
    // Asks the sign-in service off the interface thread whether the stored session
    // is valid ("Checking sign-in…" over the locked window meanwhile), and shows the
    // lock screen when it is not. A service that does not answer leaves the stored
    // session in use: the status line says OFFLINE and the check is retried.
    void _check_auth();
    void _retry_sign_in_check();
    bool sign_in_offline() const { return sign_in_offline_; }
    const QTimer& sign_in_retry_timer() const { return sign_in_retry_; }
    QLabel* status_line() const { return status_label_; }
    // Lays the lock screen (in its locked state) over the window; navigation locks.
    void _show_login_overlay();
    void _on_login_success();
    LoginOverlay* login_overlay() const { return login_overlay_; }
    // The service the gate asks; the shared one unless set (tests bring their own).
    void set_supabase_manager(SupabaseManager* manager) { supabase_ = manager; }
    // False when KESTROVA_NO_SIGN_IN_CHECK is set (tests and tools that sign nobody in).
    static bool sign_in_check_wanted();
    // The start-up's own check comes later (once the program's account service
    // listens): the window then does not start one by itself.
    void defer_sign_in_check() { sign_in_check_deferred_ = true; }
    // Without a configured service, starts the program's own off the interface
    // thread and keeps it while the window lives; then the deferred check runs.
    void start_account_service(AppConfig config);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_ui(ScreenBuilding building);
    // Opens within the free area of the window's screen.
    void fit_to_screen();
    QWidget* build_sidebar();
    QWidget* build_footer();
    void build_screens(ScreenBuilding building);
    // Builds the screen at `position` in place of its placeholder, once.
    Screen* build_screen(std::size_t position);
    // One screen not yet built, then the next on a later turn of the event loop.
    void build_next_screen();
    void connect_dashboard(DashboardView* dashboard);
    void _initial_load();
    // The screen's button checked and the screen in front, its data as it is.
    void select_screen(ScreenIndex index);
    // Shows the screen at `position` with its data current: the settings it takes
    // read again, and the store read only when what it shows changed or the day did.
    void load_screen(std::size_t position);
    void _update_status_line();
    // The window's own parts in the active theme: frame, glows, sidebar shear, title.
    void style_window(const QString& applied);
    void style_frame();
    void colour_nav_icons();
    void update_title_text();
    void connect_study_mode();
    void on_session_phase(StudySession::Phase phase);
    void connect_settings(SettingsView* settings);
    // The settings were saved: the window's configuration, theme and screens follow.
    void _on_settings_changed();
    // False when the user keeps a running session open.
    bool close_session();
    SupabaseManager& sign_in_service() const;
    void ask_sign_in_service(int check);
    void _on_sign_in_checked(int check, SessionCheck result);
    void set_sign_in_offline(bool offline);
    void ensure_login_overlay();
    void show_overlay_on_top();

    GUIDatabase* db_ = nullptr;
    AppConfig config_;
    I18N& i18n_;
    bool navigation_locked_ = false;
    QTimer status_timer_;
    std::optional<platform::CpuTimes> last_cpu_;

    CustomTitleBar* title_bar_ = nullptr;
    QFrame* main_frame_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QLabel* sidebar_logo_ = nullptr;
    std::vector<QLabel*> nav_icons_;
    std::vector<QPushButton*> nav_buttons_;
    QFrame* status_card_ = nullptr;
    QLabel* streak_label_ = nullptr;
    QLabel* due_label_ = nullptr;
    QLabel* xp_label_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFrame* content_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<Screen*> screens_;
    ScreenFreshness freshness_;
    SessionPanel* session_panel_ = nullptr;
    SessionIndicator* session_indicator_ = nullptr;
    std::unique_ptr<HardcoreMode> hardcore_;
    StudySession* study_session_ = nullptr;
    PeakGlowOverlay* peak_glow_ = nullptr;
    QWidget* footer_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* status_dot_ = nullptr;
    QLabel* stable_label_ = nullptr;
    QWidget* session_clock_group_ = nullptr;
    QLabel* uptime_label_ = nullptr;
    QLabel* session_clock_ = nullptr;
    QRect normal_geometry_;
    LoginOverlay* login_overlay_ = nullptr;
    SupabaseManager* supabase_ = nullptr;
    // Counts sign-in checks, sign-ins and sign-outs: an answer to an older check is dropped.
    int sign_in_check_ = 0;
    bool sign_in_offline_ = false;
    bool sign_in_check_deferred_ = false;
    QTimer sign_in_retry_;
    std::shared_ptr<LocalAccountService> own_account_service_;
};

}  // namespace kestrova
