/*
 * Gives every settings page a vertical layout of cards, set on the page itself; subclasses fill it
 * through cards().
 */
#include "gui/views/settings/settings_tab.h"

#include <QVBoxLayout>

namespace kestrova {

SettingsTab::SettingsTab(QWidget* parent) : QWidget(parent), cards_(new QVBoxLayout(this)) {
    cards_->setContentsMargins(40, 40, 40, 40);
    cards_->setSpacing(25);
}

}  // namespace kestrova
