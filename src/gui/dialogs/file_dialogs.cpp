#include "gui/dialogs/file_dialogs.h"

#include <QFileDialog>

namespace kestrova {
namespace {

FileDialogs::OpenFilesHandler& open_files_handler() {
    static FileDialogs::OpenFilesHandler handler;
    return handler;
}

}  // namespace

QStringList FileDialogs::get_open_file_names(QWidget* parent, const QString& caption,
                                             const QString& filter) {
    if (open_files_handler()) return open_files_handler()(caption, filter);
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

void FileDialogs::set_open_files_handler(OpenFilesHandler handler) {
    open_files_handler() = std::move(handler);
}

}  // namespace kestrova
