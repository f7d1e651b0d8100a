// A main window over its own store in a temporary folder, and its navigation
// buttons: shared by the shell's window tests.
#pragma once

#include <QList>
#include <QPushButton>
#include <memory>

#include "core/config.h"
#include "gui/shell/main_window.h"
#include "support/temp_facade.h"

namespace kestrova::test {

struct WindowFixture {
    TempFacade store;
    GUIDatabase& db = store.db;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&db, AppConfig{});
};

inline QList<QPushButton*> nav_buttons(MainWindow& window) {
    QList<QPushButton*> buttons;
    for (auto* button : window.findChildren<QPushButton*>("navButton")) buttons << button;
    return buttons;
}

}  // namespace kestrova::test
