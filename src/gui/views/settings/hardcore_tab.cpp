/*
 * Builds the hardcore page as a column of three cards. The first is a warning card tinted from the
 * danger colour, the second holds the master switch, and the third holds one switch and one help
 * line per lockdown parameter. load and store copy the five switch states to and from
 * config.hardcore, one field each, and touch no other key. The warning card's colours live in its
 * own style sheet rather than in the shared one, so update_theme runs at the end of the
 * constructor and must run again whenever the palette changes.
 */
#include "gui/views/settings/hardcore_tab.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/views/settings/settings_parts.h"

namespace kestrova {

namespace {

// Formats a colour for a style sheet, with the given alpha in place of the colour's own. For red
// 200, 40, 40 and alpha 0x1A it yields "rgba(200, 40, 40, 26)".
QString rgba_text(QColor colour, int alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha);
}

}  // namespace

HardcoreTab::HardcoreTab(QWidget* parent) : SettingsTab(parent) {
    warning_card_ = new QFrame(this);
    warning_card_->setObjectName(QStringLiteral("lockdownWarning"));
    auto* warning = new QVBoxLayout(warning_card_);
    warning->setContentsMargins(24, 24, 24, 24);
    warning->setSpacing(10);
    // The object names given to the card and its title are the selectors in the sheet that
    // update_theme writes; renaming either one drops its colours.
    auto* warning_title = card_title(QStringLiteral("LOCKDOWN_PROTOCOL"), warning_card_);
    warning_title->setObjectName(QStringLiteral("lockdownTitle"));
    warning->addWidget(warning_title);
    warning->addWidget(help_text(
        QStringLiteral("When enabled, Hardcore Mode activates during study sessions to prevent "
                       "distractions. Alt+Tab, Win key, and other escape shortcuts will be "
                       "blocked. The application will stay on top of all windows."),
        warning_card_));
    cards()->addWidget(warning_card_);

    // settings_card stores each new card's inner layout here and overwrites it on every call, so
    // rows always go into the most recently added card.
    QVBoxLayout* inner = nullptr;
    cards()->addWidget(settings_card(this, &inner));
    hardcore_toggle_ = new ProToggle(this);
    inner->addLayout(toggle_row(QStringLiteral("HARDCORE_MODE"), hardcore_toggle_, this));
    inner->addWidget(
        help_text(QStringLiteral("Enable lockdown protocol during study sessions"), this));

    cards()->addWidget(settings_card(this, &inner));
    inner->addWidget(card_title(QStringLiteral("LOCKDOWN_PARAMETERS"), this));
    const std::pair<const char*, const char*> parameters[] = {
        {"BLOCK_ALT_TAB", "Intercept Alt+Tab, Alt+Esc, Win key, Ctrl+Esc"},
        {"ALWAYS_ON_TOP", "Keep application above all other windows"},
        {"FULLSCREEN_MODE", "Automatically enter fullscreen when session starts"},
        {"HIDE_TASKBAR", "Hide Windows taskbar during session"},
    };
    // parameters and toggles are parallel arrays: entry i's caption and help line belong to the
    // member that toggles[i] points at. Reordering one array without the other binds a switch to
    // the wrong caption.
    ProToggle** toggles[] = {&block_alt_tab_toggle_, &always_on_top_toggle_, &fullscreen_toggle_,
                             &hide_taskbar_toggle_};
    // Each new toggle is written through its pointer, so all four members are set before load or
    // store can reach them.
    for (std::size_t i = 0; i < std::size(parameters); ++i) {
        *toggles[i] = new ProToggle(this);
        inner->addLayout(toggle_row(QString::fromLatin1(parameters[i].first), *toggles[i], this));
        inner->addWidget(help_text(QString::fromLatin1(parameters[i].second), this));
    }
#ifndef Q_OS_WIN
    // The last row's switch is kept for a Windows machine sharing this settings file.
    taskbar_note_ = no_effect_note(WINDOWS_ONLY + QStringLiteral("no taskbar is hidden on this "
                                                                 "system."),
                                   this);
    inner->addWidget(taskbar_note_);
#endif
    // The stretch keeps the cards at the top when the page is taller than they are.
    cards()->addStretch();
    update_theme();
}

void HardcoreTab::update_theme() {
    // palette_color turns the palette's danger entry into a QColor, so that its channels can be
    // reused with new alphas.
    const QColor danger = palette_color(COLORS["state_danger"]);
    // The fill gets the smaller alpha (0x1A) and the border the larger (0x4D), while the title
    // takes the danger colour unchanged. Each call replaces the card's whole sheet, so repeated
    // calls do not pile up rules.
    warning_card_->setStyleSheet(
        QStringLiteral("QFrame#lockdownWarning { background-color: %1; border: 1px solid %2;"
                       " border-radius: %3; }"
                       " QLabel#lockdownTitle { color: %4; }")
            .arg(rgba_text(danger, 0x1A), rgba_text(danger, 0x4D), COLORS["border_radius"],
                 COLORS["state_danger"]));
}

void HardcoreTab::load(const AppConfig& config) {
    const HardcoreModeConfig& hardcore = config.hardcore;
    hardcore_toggle_->setChecked(hardcore.enabled);
    block_alt_tab_toggle_->setChecked(hardcore.block_alt_tab);
    always_on_top_toggle_->setChecked(hardcore.always_on_top);
    fullscreen_toggle_->setChecked(hardcore.fullscreen);
    hide_taskbar_toggle_->setChecked(hardcore.hide_taskbar);
}

void HardcoreTab::store(AppConfig& config) const {
    HardcoreModeConfig& hardcore = config.hardcore;
    hardcore.enabled = hardcore_toggle_->isChecked();
    hardcore.block_alt_tab = block_alt_tab_toggle_->isChecked();
    hardcore.always_on_top = always_on_top_toggle_->isChecked();
    hardcore.fullscreen = fullscreen_toggle_->isChecked();
    hardcore.hide_taskbar = hide_taskbar_toggle_->isChecked();
}

}  // namespace kestrova
