// The API settings page: the AI service's key and model, and the messaging keys.
#pragma once

#include "gui/views/settings/settings_tab.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kestrova {

class ApiTab : public SettingsTab {
    Q_OBJECT
public:
    // What the key field shows while a key is configured; the key itself never
    // reaches the screen.
    static constexpr int MASK_LENGTH = 20;

    explicit ApiTab(QWidget* parent = nullptr);

    void load(const AppConfig& config) override;
    void store(AppConfig& config) const override;

    QLineEdit* api_key_edit() const { return api_key_edit_; }
    QComboBox* model_box() const { return model_box_; }
    QLineEdit* sendgrid_edit() const { return sendgrid_edit_; }
    QLineEdit* mailgun_edit() const { return mailgun_edit_; }
    // The caption saying that the messaging keys serve nothing.
    QLabel* messaging_note() const { return messaging_note_; }

private:
    QLineEdit* api_key_edit_;
    QComboBox* model_box_;
    QLineEdit* sendgrid_edit_;
    QLineEdit* mailgun_edit_;
    QLabel* messaging_note_;
};

}  // namespace kestrova
