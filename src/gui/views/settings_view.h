// The settings screen: the configuration on six tabs, saved back to the file on
// request, with the restart offer for theme and language, the camera calibration
// test, the administrator password and signing out.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "core/config.h"
#include "gui/views/screen.h"

class QPushButton;
class QStackedWidget;

namespace kestrova {

class AlertsTab;
class ApiTab;
class EyeLinkTab;
class GeneralTab;
class GUIDatabase;
class HardcoreTab;
class BackgroundJob;
class SecurityTab;
class SettingsTab;

class SettingsView : public QWidget, public Screen {
    Q_OBJECT
public:
    enum Tab { GeneralPage = 0, EyeLinkPage, HardcorePage, SecurityPage, AlertsPage, ApiPage };
    static constexpr int TAB_COUNT = 6;

    // Without a facade the daily XP target goes to the file only. The configuration
    // given here is replaced at once by the one in the file.
    explicit SettingsView(GUIDatabase* db, const AppConfig& config, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The view's copy of the configuration, as last loaded or saved.
    const AppConfig& config() const { return config_; }
    // The theme and language as loaded; a save that changes either offers a restart.
    const std::string& loaded_theme() const { return loaded_theme_; }
    const std::string& loaded_language() const { return loaded_language_; }

    QPushButton* tab_button(Tab tab) const { return tab_buttons_[tab]; }
    QStackedWidget* pages() const { return pages_; }
    GeneralTab* general_tab() const { return general_tab_; }
    EyeLinkTab* eye_link_tab() const { return eye_link_tab_; }
    HardcoreTab* hardcore_tab() const { return hardcore_tab_; }
    SecurityTab* security_tab() const { return security_tab_; }
    AlertsTab* alerts_tab() const { return alerts_tab_; }
    ApiTab* api_tab() const { return api_tab_; }
    QPushButton* save_button() const { return save_button_; }
    QPushButton* reset_button() const { return reset_button_; }
    // True while a new administrator password is being hashed.
    bool password_pending() const { return !hash_job_.isNull(); }

public Q_SLOTS:
    // Reads the file afresh and sets every control from it; unsaved edits are dropped.
    void refresh() override;
    // Nothing of the store: the file is read again each time the screen is shown.
    DataChanges shows() const override { return {}; }
    void reread_settings() override { refresh(); }
    void update_theme() override;
    // The captions that come from the language file.
    void retranslate_ui() override;
    void show_tab(int index);

    void _save_settings();
    // Asks for a new administrator password; its hash is stored once it is ready.
    void _configure_password();
    void _store_password_hash(const QString& hash);
    void _confirm_logout();

Q_SIGNALS:
    // After every successful save.
    void settings_changed();
    // After a save that switched the language without a restart (the localisation
    // already holds the new language).
    void language_changed();
    // The user confirmed signing out.
    void logout_requested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_tab_bar();
    QWidget* build_footer();
    // True when the file can be read, or the user agreed to replace the one that
    // cannot (a hand-edited file is never lost without the user's word).
    bool may_replace_unreadable_file();
    // Loads the file, lays this view's values over it and saves it. A failure is
    // told to the user; after one, or a refusal, the controls keep their edits and
    // nothing is returned.
    std::optional<AppConfig> write_settings();
    void show_save_failure(const std::exception& error);
    void store_xp_goal(long long goal);

    GUIDatabase* db_;
    AppConfig config_;
    std::string loaded_theme_;
    std::string loaded_language_;

    std::array<QPushButton*, TAB_COUNT> tab_buttons_{};
    QStackedWidget* pages_ = nullptr;
    GeneralTab* general_tab_ = nullptr;
    EyeLinkTab* eye_link_tab_ = nullptr;
    HardcoreTab* hardcore_tab_ = nullptr;
    SecurityTab* security_tab_ = nullptr;
    AlertsTab* alerts_tab_ = nullptr;
    ApiTab* api_tab_ = nullptr;
    std::array<SettingsTab*, TAB_COUNT> tabs_{};
    QPushButton* save_button_ = nullptr;
    QPushButton* reset_button_ = nullptr;
    QPointer<BackgroundJob> hash_job_;
};

}  // namespace kestrova
