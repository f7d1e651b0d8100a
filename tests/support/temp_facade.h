// The database facade on a fresh kestrova.db in its own temporary folder: connected
// when made, closed before the folder goes. For the programs that link the interface.
#pragma once

#include <QTemporaryDir>
#include <filesystem>

#include "gui/db/gui_database.h"

namespace kestrova::test {

struct TempFacade {
    TempFacade() { db.connect(); }
    ~TempFacade() { db.close(); }
    TempFacade(const TempFacade&) = delete;
    TempFacade& operator=(const TempFacade&) = delete;

    std::filesystem::path folder() const { return dir.path().toStdString(); }
    std::filesystem::path path() const { return folder() / "kestrova.db"; }

    QTemporaryDir dir;
    GUIDatabase db{std::filesystem::path(dir.path().toStdString()) / "kestrova.db"};
};

}  // namespace kestrova::test
