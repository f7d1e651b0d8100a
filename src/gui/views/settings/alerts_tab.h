// The alerts settings page: session timer defaults and the reminder address.
#pragma once

#include "gui/views/settings/settings_tab.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kestrova {

class AlertsTab : public SettingsTab {
    Q_OBJECT
public:
    explicit AlertsTab(QWidget* parent = nullptr);

    void load(const AppConfig& config) override;
    void store(AppConfig& config) const override;

    QSpinBox* duration_spin() const { return duration_spin_; }
    QSpinBox* idle_spin() const { return idle_spin_; }
    QLineEdit* email_edit() const { return email_edit_; }
    QComboBox* provider_box() const { return provider_box_; }
    QCheckBox* reminder_check() const { return reminder_check_; }
    // The caption saying that the idle timeout acts nowhere.
    QLabel* idle_note() const { return idle_note_; }
    // The caption saying that no reminder is sent.
    QLabel* reminder_note() const { return reminder_note_; }

    static constexpr int DURATION_TILE_LOWEST = 5;
    static constexpr int DURATION_TILE_HIGHEST = 120;

private:
    QSpinBox* duration_spin_;
    QSpinBox* idle_spin_;
    QLineEdit* email_edit_;
    QComboBox* provider_box_;
    QCheckBox* reminder_check_;
    QLabel* idle_note_;
    QLabel* reminder_note_;
    // The idle timeout is stored in seconds but shown in whole minutes: an untouched
    // box keeps the seconds it was loaded with.
    long long loaded_idle_seconds_ = 0;
};

}  // namespace kestrova
