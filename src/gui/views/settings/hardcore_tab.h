// The hardcore settings page: the lockdown warning, the master switch and the four
// lockdown parameters.
#pragma once

#include "gui/views/settings/settings_tab.h"

class QFrame;
class QLabel;

namespace kestrova {

class ProToggle;

class HardcoreTab : public SettingsTab {
    Q_OBJECT
public:
    explicit HardcoreTab(QWidget* parent = nullptr);

    void load(const AppConfig& config) override;
    void store(AppConfig& config) const override;
    // The warning card is tinted from the palette's danger colour.
    void update_theme();

    QFrame* warning_card() const { return warning_card_; }
    ProToggle* hardcore_toggle() const { return hardcore_toggle_; }
    ProToggle* block_alt_tab_toggle() const { return block_alt_tab_toggle_; }
    ProToggle* always_on_top_toggle() const { return always_on_top_toggle_; }
    ProToggle* fullscreen_toggle() const { return fullscreen_toggle_; }
    ProToggle* hide_taskbar_toggle() const { return hide_taskbar_toggle_; }
    // "Windows only" under the taskbar switch; none on Windows, where it acts.
    QLabel* taskbar_note() const { return taskbar_note_; }

private:
    QFrame* warning_card_;
    ProToggle* hardcore_toggle_;
    ProToggle* block_alt_tab_toggle_;
    ProToggle* always_on_top_toggle_;
    ProToggle* fullscreen_toggle_;
    ProToggle* hide_taskbar_toggle_;
    QLabel* taskbar_note_ = nullptr;
};

}  // namespace kestrova
