/*
 * Builds the general page from four cards: the data folder (read-only), a grid with theme,
 * language and time zone plus the maximize toggle, the peek key, and the daily XP target. Most
 * labels are created empty and registered with a translation key through keyed_label.
 * retranslate_ui fills their text, and the constructor calls it last, after every label is
 * registered. load and store cover theme, language, maximize, peek key and XP goal. The data
 * folder is only shown, and the time zone is neither loaded nor stored.
 */
#include "gui/views/settings/general_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

// Defined outside the anonymous namespace, so it has external linkage. Each entry's UTF-8 name is
// shown, and its code is the stored data.
const std::vector<LanguageChoice> LANGUAGES = {
    {"English", "en"}, {"Čeština", "cs"},  {"Slovenčina", "sk"}, {"Magyar", "hu"},
    {"Deutsch", "de"}, {"Français", "fr"}, {"Українська", "uk"}, {"Español", "es"},
    {"中文", "zh"},    {"日本語", "ja"},
};

namespace {

// The time zone entries are plain items with no data, since the time zone is never stored.
const char* const TIMEZONES[] = {"UTC", "LOCAL", "US/EASTERN", "US/PACIFIC", "EUROPE/LONDON"};
// Stored in lower case, as load and store both expect.
const char* const PEEK_KEYS[] = {"ALT", "CTRL", "SHIFT"};

}  // namespace

GeneralTab::GeneralTab(QWidget* parent) : SettingsTab(parent) {
    QVBoxLayout* inner = nullptr;

    cards()->addWidget(settings_card(this, &inner));
    // The label starts empty. Its text comes from retranslate_ui through the key.
    inner->addWidget(keyed_label("settings.general.data_storage", field_label({}, this)));
    data_dir_edit_ = new QLineEdit(this);
    data_dir_edit_->setObjectName(QStringLiteral("dataDirEdit"));
    // The folder is chosen in the configuration file; here it is only shown.
    data_dir_edit_->setReadOnly(true);
    inner->addWidget(data_dir_edit_);

    cards()->addWidget(settings_card(this, &inner));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(12);
    theme_box_ = new QComboBox(this);
    theme_box_->setAccessibleName(QStringLiteral("Theme"));
    // Each theme name serves as both the shown text and the stored data.
    for (const QString& name : THEMES.keys()) add_choice(theme_box_, name, name);
    language_box_ = new QComboBox(this);
    language_box_->setAccessibleName(QStringLiteral("Language"));
    for (const LanguageChoice& language : LANGUAGES) {
        add_choice(language_box_, QString::fromUtf8(language.name),
                   QString::fromLatin1(language.code));
    }
    timezone_box_ = new QComboBox(this);
    for (const char* zone : TIMEZONES) timezone_box_->addItem(QString::fromLatin1(zone));
    mark_unbound(timezone_box_);
    // Each label key is paired with its box. The loop puts the label in column 0 and the box in
    // column 1 of consecutive rows.
    const std::pair<const char*, QComboBox*> rows[] = {
        {"settings.general.system_theme", theme_box_},
        {"settings.general.language", language_box_},
        {"settings.general.timezone", timezone_box_},
    };
    int row = 0;
    for (const auto& [key, box] : rows) {
        grid->addWidget(keyed_label(key, field_label({}, this)), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    // Only the box column stretches, so the boxes take the spare width.
    grid->setColumnStretch(1, 1);
    inner->addLayout(grid);
    timezone_note_ = no_effect_note(
        NOT_USED_YET + QStringLiteral("the time zone is not saved; days follow this computer's "
                                      "clock."),
        this);
    inner->addWidget(timezone_note_);
    maximize_toggle_ = new ProToggle(this);
    auto* maximize = new QHBoxLayout();
    maximize->addWidget(keyed_label("settings.general.maximize", field_label({}, this)));
    maximize->addStretch();
    maximize->addWidget(maximize_toggle_);
    inner->addLayout(maximize);

    cards()->addWidget(settings_card(this, &inner));
    auto* peek = new QHBoxLayout();
    peek->addWidget(keyed_label("settings.general.peek_key", field_label({}, this)));
    peek->addStretch();
    peek_key_box_ = new QComboBox(this);
    for (const char* key : PEEK_KEYS) {
        add_choice(peek_key_box_, QString::fromLatin1(key), QString::fromLatin1(key).toLower());
    }
    peek->addWidget(peek_key_box_);
    inner->addLayout(peek);
    inner->addWidget(keyed_label("settings.general.peek_desc", help_text({}, this)));

    cards()->addWidget(settings_card(this, &inner));
    auto* xp = new QHBoxLayout();
    xp->addWidget(keyed_label("settings.general.xp_target", field_label({}, this)));
    xp->addStretch();
    xp_target_spin_ = new QSpinBox(this);
    // The step of 10 only affects the arrows. A typed or loaded 255 stays 255.
    xp_target_spin_->setRange(10, 1000);
    xp_target_spin_->setSingleStep(10);
    xp->addWidget(xp_target_spin_);
    inner->addLayout(xp);
    inner->addWidget(keyed_label("settings.general.xp_desc", help_text({}, this)));

    cards()->addStretch();
    // Must run after every keyed_label call, or a label registered later would stay empty.
    retranslate_ui();
}

// Records the pair and returns the same label, so the call can wrap a widget inside addWidget.
QLabel* GeneralTab::keyed_label(const char* key, QLabel* label) {
    keyed_labels_.emplace_back(label, key);
    return label;
}

void GeneralTab::retranslate_ui() {
    // Resets every registered label, so calling it again after a language change updates them all
    // in place.
    for (const auto& [label, key] : keyed_labels_) label->setText(translated(key));
}

void GeneralTab::load(const AppConfig& config) {
    data_dir_edit_->setText(QString::fromStdString(config.general.data_dir));
    // A theme not among the choices falls back to the first one.
    if (!select_stored(theme_box_, QString::fromStdString(config.general.design))) {
        theme_box_->setCurrentIndex(0);
    }
    // An unknown language code leaves the current choice.
    select_stored(language_box_, QString::fromStdString(config.general.language));
    maximize_toggle_->setChecked(config.general.maximize_on_startup);
    // Lower-cased to match the data, so "ALT" in the file selects the "alt" item.
    select_stored(peek_key_box_, QString::fromStdString(config.general.peek_keybind).toLower());
    // The stored goal is bounded to 10 to 1000, so 5 shows as 10.
    xp_target_spin_->setValue(static_cast<int>(
        std::clamp<long long>(config.gamification.daily_xp_goal, xp_target_spin_->minimum(),
                              xp_target_spin_->maximum())));
}

// The data folder and time zone are not written, so the values in config stay as they were.
void GeneralTab::store(AppConfig& config) const {
    config.general.design = theme_box_->currentData().toString().toStdString();
    config.general.language = language_box_->currentData().toString().toStdString();
    config.general.maximize_on_startup = maximize_toggle_->isChecked();
    config.general.peek_keybind = peek_key_box_->currentData().toString().toStdString();
    config.gamification.daily_xp_goal = xp_target_spin_->value();
}

}  // namespace kestrova
