/*
 * Sends each multi-file open request either to a test handler or to a non-native QFileDialog run
 * modally. Once set, the handler answers every later call until it is replaced by an empty
 * function.
 */
#include "gui/dialogs/file_dialogs.h"

#include <QFileDialog>

namespace kestrova {
namespace {

// A function-local static, so it is created on first use and shared by every caller.
FileDialogs::OpenFilesHandler& open_files_handler() {
    static FileDialogs::OpenFilesHandler handler;
    return handler;
}

}  // namespace

QStringList FileDialogs::get_open_file_names(QWidget* parent, const QString& caption,
                                             const QString& filter) {
    if (open_files_handler()) return open_files_handler()(caption, filter);
    const auto dialog = open_files_dialog(parent, caption, filter);
    // exec blocks until the user answers. Anything but acceptance returns an empty list, and the
    // dialog is destroyed when the pointer leaves scope.
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles();
}

std::unique_ptr<QFileDialog> FileDialogs::open_files_dialog(QWidget* parent, const QString& caption,
                                                            const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    // A native chooser keeps the desktop's light palette on the dark themes.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

void FileDialogs::set_open_files_handler(OpenFilesHandler handler) {
    open_files_handler() = std::move(handler);
}

}  // namespace kestrova
