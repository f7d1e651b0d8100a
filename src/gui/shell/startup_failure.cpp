/*
 * Turns a failure to prepare the data folder, open the store or find the resources into a message
 * naming the file, the cause and a way out, and shows it. open_store_or_explain is the startup
 * path: it restores after an unclean exit and opens the store, and on any exception builds the
 * text through startup_failure_text, which picks a remedy from way_out by StoreProblem.
 * show_failure prints the text to the console and shows it in a critical box with no parent
 * window.
 */
#include "gui/shell/startup_failure.h"

#include <QApplication>

#include "core/config.h"
#include "core/console.h"
#include "core/database/store_open_error.h"
#include "core/hardcore_marker.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"

namespace kestrova {
namespace {

std::string another_folder_hint() {
    return "choose another data folder (general.data_dir in " + get_config_path().string() +
           ") to start with a new library";
}

// Each StoreProblem maps to one remedy; a value outside the listed cases falls out of the switch
// and yields an empty string.
std::string way_out(StoreProblem problem) {
    switch (problem) {
        case StoreProblem::Locked:
            return "Close the other program that uses this file (another Kestrova window, a "
                   "database tool, a backup or sync program) and start Kestrova again.";
        case StoreProblem::Damaged:
            return "The file has not been changed. Restore it from a backup, or " +
                   another_folder_hint() + ".";
        case StoreProblem::ReadOnly:
            return "Make the file and its folder writable for your account, or " +
                   another_folder_hint() + ".";
        case StoreProblem::CannotCreate:
            return "Check that the disk is not full and that you may write to this folder, or " +
                   another_folder_hint() + ".";
        case StoreProblem::MissingSchema:
            return "Install Kestrova again: its resources folder must stay beside the program.";
    }
    return {};
}

void show_failure(const std::string& text) {
    console::print(console::Category::App, "Startup Error: ", text);
    MessageBox::critical(nullptr, QString::fromLatin1(STARTUP_FAILURE_TITLE),
                         QString::fromStdString(text));
}

}  // namespace

std::string startup_failure_text(const std::exception& error) {
    // A StoreOpenError gets its path and its problem's remedy, except a missing schema, whose text
    // leaves out the path line; any other exception is reported as a failure to prepare the data
    // folder.
    if (const auto* store = dynamic_cast<const StoreOpenError*>(&error)) {
        if (store->problem() == StoreProblem::MissingSchema) {
            return std::string(store->what()) + "\n\n" + way_out(store->problem());
        }
        return "Kestrova could not open your data store:\n" + store->path().string() + "\n\n" +
               store->what() + "\n\n" + way_out(store->problem());
    }
    return "Kestrova could not prepare its data folder.\n\n" + std::string(error.what()) +
           "\n\nCheck that the disk is not full and that you may write there, or " +
           another_folder_hint() + ".";
}

GUIDatabase* open_store_or_explain(GUIDatabase* given, const std::function<GUIDatabase&()>& open) {
    try {
        // An older instance that was killed, or one that crashed, may have left the
        // taskbar hidden; its marker in the data folder tells.
        restore_after_unclean_exit(get_data_dir());
        // A given store skips opening, but the unclean-exit restore still runs first; an exception
        // from either ends in the box and a nullptr result.
        return given ? given : &open();
    } catch (const std::exception& error) {
        show_failure(startup_failure_text(error));
        return nullptr;
    }
}

void explain_missing_resources(int argc, char** argv, const std::string& detail) {
    const std::string text = "Kestrova's resources are missing or incomplete:\n" + detail + "\n\n" +
                             way_out(StoreProblem::MissingSchema);
    // A box needs an application object: when none exists, a local QApplication is made only to
    // show it and is destroyed on return.
    if (QCoreApplication::instance()) {
        show_failure(text);
        return;
    }
    QApplication app(argc, argv);
    show_failure(text);
}

}  // namespace kestrova
