// Every file chooser of the interface goes through here, so that tests can pick
// the files instead of a person.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace kestrova {

class FileDialogs {
public:
    // The files chosen in a multi-file open dialog, in the dialog's order; empty
    // when the dialog was cancelled.
    static QStringList get_open_file_names(QWidget* parent, const QString& caption,
                                           const QString& filter);

    // The chooser that get_open_file_names runs: Qt's own dialog on every platform,
    // never the desktop's, so it draws with the theme's palette and sheet.
    static std::unique_ptr<QFileDialog> open_files_dialog(QWidget* parent, const QString& caption,
                                                          const QString& filter);

    // Tests: while set, no dialog is shown; the handler sees the caption and the
    // filter and returns the chosen paths (empty: cancelled). nullptr restores
    // the real dialogs.
    using OpenFilesHandler =
        std::function<QStringList(const QString& caption, const QString& filter)>;
    static void set_open_files_handler(OpenFilesHandler handler);
};

}  // namespace kestrova
