/*
 * Builds the alerts page from two cards: one with the default session length and a disabled
 * idle-timeout box, and one with the reminder address, a provider box and a reminder checkbox.
 * load copies the timer and address values from AppConfig into the widgets, and store writes them
 * back. The provider box and the checkbox are never read by load or store. The idle timeout makes
 * a round trip from seconds to minutes and back, so store checks it against loaded_idle_seconds_,
 * which load records.
 */
#include "gui/views/settings/alerts_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/kit/widgets/glass_card.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

namespace {

// Every minutes box starts at 0 to 99; a caller can narrow or widen that range afterwards.
QSpinBox* minutes_box(QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, 99);
    return spin;
}

// Bounds a 64-bit config value to the box's own range before narrowing it to int, so a huge or
// negative stored value cannot wrap. For example, 150 minutes against the duration box's 5 to 120
// gives 120.
int clamped(long long value, const QSpinBox* spin) {
    return static_cast<int>(std::clamp<long long>(value, spin->minimum(), spin->maximum()));
}

}  // namespace

AlertsTab::AlertsTab(QWidget* parent) : SettingsTab(parent) {
    QVBoxLayout* inner = nullptr;
    cards()->addWidget(settings_card(this, &inner));
    inner->addWidget(card_title(QStringLiteral("TIMER_CONFIGURATION"), this));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(8);
    // The study screen's duration tile takes 5 to 120 minutes; the default is one of them.
    duration_spin_ = minutes_box(this);
    // This replaces the 0 to 99 range set by minutes_box.
    duration_spin_->setRange(DURATION_TILE_LOWEST, DURATION_TILE_HIGHEST);
    duration_spin_->setToolTip(
        QStringLiteral("Session length the study screen starts with, in minutes"));
    // Sessions do not watch for idleness; the stored value is shown but not changed.
    idle_spin_ = minutes_box(this);
    // Disabled, so the value normally stays exactly as load set it. store depends on that to tell
    // an untouched box.
    idle_spin_->setEnabled(false);
    grid->addWidget(field_label(QStringLiteral("DEFAULT_RECOGNITION"), this), 0, 0);
    grid->addWidget(field_label(QStringLiteral("IDLE_TIMEOUT"), this), 0, 1);
    grid->addWidget(duration_spin_, 1, 0);
    grid->addWidget(idle_spin_, 1, 1);
    inner->addLayout(grid);
    idle_note_ = no_effect_note(
        NOT_USED_YET + QStringLiteral("sessions do not stop or pause when you are idle."), this);
    inner->addWidget(idle_note_);

    cards()->addWidget(settings_card(this, &inner));
    inner->addWidget(card_title(QStringLiteral("REMINDER_SYSTEM"), this));
    inner->addWidget(field_label(QStringLiteral("ENDPOINT_ADDRESS"), this));
    email_edit_ = new QLineEdit(this);
    email_edit_->setPlaceholderText(QStringLiteral("name@example.com"));
    inner->addWidget(email_edit_);
    provider_box_ = new QComboBox(this);
    provider_box_->addItems(
        {QStringLiteral("SMTP"), QStringLiteral("SENDGRID"), QStringLiteral("MAILGUN")});
    mark_unbound(provider_box_);
    inner->addWidget(provider_box_);
    reminder_check_ = new QCheckBox(QStringLiteral("T-30 MINUTE ALERT"), this);
    mark_unbound(reminder_check_);
    inner->addWidget(reminder_check_);
    reminder_note_ = no_effect_note(
        NOT_USED_YET + QStringLiteral("no reminders are sent; the address is kept."), this);
    inner->addWidget(reminder_note_);
    cards()->addStretch();
}

void AlertsTab::load(const AppConfig& config) {
    duration_spin_->setValue(clamped(config.timer.default_duration_minutes, duration_spin_));
    loaded_idle_seconds_ = config.timer.idle_threshold_seconds;
    // Seconds become whole minutes by truncating: 90 s shows 1, and 7200 s gives 120, which is
    // clamped to 99.
    idle_spin_->setValue(clamped(loaded_idle_seconds_ / 60, idle_spin_));
    email_edit_->setText(QString::fromStdString(config.email.address));
}

void AlertsTab::store(AppConfig& config) const {
    // The box holds 5 to 120, so an out-of-range stored duration comes back clamped. A stored 200
    // is saved as 120.
    config.timer.default_duration_minutes = duration_spin_->value();
    // Compares against what load would have shown. With 90 s loaded the box shows 1, so an
    // unchanged box keeps 90 rather than writing 60.
    const bool untouched = idle_spin_->value() == clamped(loaded_idle_seconds_ / 60, idle_spin_);
    config.timer.idle_threshold_seconds =
        untouched ? loaded_idle_seconds_ : static_cast<long long>(idle_spin_->value()) * 60;
    // Surrounding spaces are dropped, and an emptied field stores an empty address.
    config.email.address = email_edit_->text().trimmed().toStdString();
}

}  // namespace kestrova
