/*
 * Builds the security page in three cards. The first holds three blocking checkboxes that are
 * always disabled, plus a note; the second holds the password button and its note; the third holds
 * the logout button. SettingsView connects both buttons through the accessors, so this class only
 * builds widgets. load and store copy the three checkbox states to and from config.blocking and
 * leave the password hash alone.
 */
#include "gui/views/settings/security_tab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/kit/widgets/glass_card.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

SecurityTab::SecurityTab(QWidget* parent) : SettingsTab(parent) {
    QVBoxLayout* inner = nullptr;
    cards()->addWidget(settings_card(this, &inner));
    inner->addWidget(card_title(QStringLiteral("BLOCKING_SYSTEM_OVERRIDE"), this));
    hosts_check_ = new QCheckBox(QStringLiteral("HOSTS_LEVEL_ISOLATION"), this);
    firewall_check_ = new QCheckBox(QStringLiteral("FIREWALL_RESTRICTION"), this);
    process_check_ = new QCheckBox(QStringLiteral("PROCESS_TERMINATION"), this);
    // Nothing blocks sites, firewall rules or programs yet: the stored switches are
    // shown as they are but cannot be changed, and the caption says why.
    for (QCheckBox* check : {hosts_check_, firewall_check_, process_check_}) {
        // A disabled box still shows what load set and is still read by store, so the stored
        // values pass through a save unchanged.
        check->setEnabled(false);
        inner->addWidget(check);
    }
    blocking_note_ = no_effect_note(
        NOT_USED_YET + QStringLiteral("these switches block no sites, firewall rules or "
                                      "programs."),
        this);
    inner->addWidget(blocking_note_);

    // Each call adds a new card and points inner at that card's layout. This is why the password
    // note added after the first call lands in the password card and not in the blocking card.
    const auto button_card = [&](const QString& title, QPushButton* button) {
        cards()->addWidget(settings_card(this, &inner));
        inner->addWidget(card_title(title, this));
        button->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout();
        row->addWidget(button);
        row->addStretch();
        inner->addLayout(row);
    };
    password_button_ = new QPushButton(QStringLiteral("CONFIGURE_PASSWORD"), this);
    // ACTION_BUTTON selects the settingsAction rule of the settings sheet; the logout button's
    // object name selects its own rule.
    password_button_->setObjectName(QString::fromLatin1(ACTION_BUTTON));
    button_card(QStringLiteral("ADMIN_OVERRIDE_KEY"), password_button_);
    password_note_ = no_effect_note(
        NOT_USED_YET + QStringLiteral("the password is stored, but nothing asks for it."), this);
    inner->addWidget(password_note_);
    logout_button_ = new QPushButton(QStringLiteral("TERMINATE_SESSION (LOGOUT)"), this);
    logout_button_->setObjectName(QStringLiteral("logoutButton"));
    button_card(QStringLiteral("ACCOUNT_SESSION_CONTROL"), logout_button_);
    cards()->addStretch();
}

void SecurityTab::load(const AppConfig& config) {
    hosts_check_->setChecked(config.blocking.enable_hosts_blocking);
    firewall_check_->setChecked(config.blocking.enable_firewall_blocking);
    process_check_->setChecked(config.blocking.enable_process_killing);
}

void SecurityTab::store(AppConfig& config) const {
    config.blocking.enable_hosts_blocking = hosts_check_->isChecked();
    config.blocking.enable_firewall_blocking = firewall_check_->isChecked();
    config.blocking.enable_process_killing = process_check_->isChecked();
}

}  // namespace kestrova
