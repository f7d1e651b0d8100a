// One page of the settings screen: its controls are set from a configuration and
// write the keys they own back into one.
#pragma once

#include <QWidget>

#include "core/config.h"

class QVBoxLayout;

namespace kestrova {

class SettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTab(QWidget* parent = nullptr);

    // Sets every control that shows a key; controls of keys that hold a value they
    // cannot show keep their entry.
    virtual void load(const AppConfig& config) = 0;
    // Writes the keys this page owns; every other key of `config` stays as it is.
    virtual void store(AppConfig& config) const = 0;

protected:
    // The page's column of cards (margins 40, 25 between cards).
    QVBoxLayout* cards() const { return cards_; }

private:
    QVBoxLayout* cards_;
};

}  // namespace kestrova
