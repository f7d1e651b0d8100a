// The first settings page: data folder, look, language, start-up, peek key and the
// daily XP target.
#pragma once

#include <utility>
#include <vector>

#include "gui/views/settings/settings_tab.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kestrova {

class ProToggle;

struct LanguageChoice {
    const char* name;
    const char* code;
};

// The languages offered, in the order of the box.
extern const std::vector<LanguageChoice> LANGUAGES;

class GeneralTab : public SettingsTab {
    Q_OBJECT
public:
    explicit GeneralTab(QWidget* parent = nullptr);

    void load(const AppConfig& config) override;
    void store(AppConfig& config) const override;
    // The captions that come from the language file.
    void retranslate_ui();

    QLineEdit* data_dir_edit() const { return data_dir_edit_; }
    QComboBox* theme_box() const { return theme_box_; }
    QComboBox* language_box() const { return language_box_; }
    QComboBox* timezone_box() const { return timezone_box_; }
    QLabel* timezone_note() const { return timezone_note_; }
    ProToggle* maximize_toggle() const { return maximize_toggle_; }
    QComboBox* peek_key_box() const { return peek_key_box_; }
    QSpinBox* xp_target_spin() const { return xp_target_spin_; }

private:
    QLabel* keyed_label(const char* key, QLabel* label);

    QLineEdit* data_dir_edit_;
    QComboBox* theme_box_;
    QComboBox* language_box_;
    QComboBox* timezone_box_;
    QLabel* timezone_note_;
    ProToggle* maximize_toggle_;
    QComboBox* peek_key_box_;
    QSpinBox* xp_target_spin_;
    std::vector<std::pair<QLabel*, const char*>> keyed_labels_;
};

}  // namespace kestrova
