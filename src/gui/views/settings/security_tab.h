// The security settings page: the blocking switches, the administrator password and
// signing out.
#pragma once

#include "gui/views/settings/settings_tab.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kestrova {

class SecurityTab : public SettingsTab {
    Q_OBJECT
public:
    explicit SecurityTab(QWidget* parent = nullptr);

    void load(const AppConfig& config) override;
    void store(AppConfig& config) const override;

    QCheckBox* hosts_check() const { return hosts_check_; }
    QCheckBox* firewall_check() const { return firewall_check_; }
    QCheckBox* process_check() const { return process_check_; }
    QPushButton* password_button() const { return password_button_; }
    QPushButton* logout_button() const { return logout_button_; }
    // The captions saying that the blocking switches and the password act nowhere.
    QLabel* blocking_note() const { return blocking_note_; }
    QLabel* password_note() const { return password_note_; }

private:
    QCheckBox* hosts_check_;
    QCheckBox* firewall_check_;
    QCheckBox* process_check_;
    QPushButton* password_button_;
    QPushButton* logout_button_;
    QLabel* blocking_note_;
    QLabel* password_note_;
};

}  // namespace kestrova
