// The library's import: the dialog listing a question file it refuses, and the box
// that names the refused file once the rest is stored.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "gui/dialogs/file_dialogs.h"
#include "gui/dialogs/import_document_dialog.h"
#include "gui/views/library_view.h"
#include "screen_tour/tour.h"

namespace kestrova::tour {

namespace {

constexpr int DIALOG_WAIT_TRIES = 500;  // 5 s in steps of 10 ms
constexpr int IMPORT_WAIT_TRIES = 600;  // 30 s in steps of 50 ms

QString write_file(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw Error("cannot write " + path.toStdString());
    }
    return path;
}

// Chooses the question files in the dialog, pictures it with its refused list and
// imports: the library then raises the box that lists the refused file.
void import_with_a_refused_file(Tour& tour) {
    QTemporaryDir folder;
    if (!folder.isValid()) throw Error("cannot create a folder for the files to import");
    const QStringList files = {
        write_file(folder, QStringLiteral("Organelle Check.json"),
                   R"([{"question": "Which organelle makes proteins?",
                        "options": ["Ribosome", "Lysosome", "Vacuole"], "correct": [0]}])"),
        write_file(folder, QStringLiteral("half-saved.json"),
                   R"([{"question": "Which organelle holds the DNA?", "options": [)"),
    };
    FileDialogs::set_open_files_handler([files](const QString&, const QString&) { return files; });

    LibraryView& library = tour.view<LibraryView>(ScreenIndex::Library);
    auto failure = std::make_shared<std::string>();
    auto* timer = new QTimer(&library);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [&tour, timer, tries, failure] {
        auto* dialog = qobject_cast<ImportDocumentDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries > DIALOG_WAIT_TRIES) {
                timer->deleteLater();
                *failure = "the import dialog did not open";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        try {
            dialog->type_combo()->setCurrentIndex(
                dialog->type_combo()->findData(QStringLiteral("mcq")));
            Tour::click(dialog->browse_btn());
            Tour::settle(300);
            if (dialog->refused().empty()) throw Error("the dialog refused no file");
            tour.picture(dialog, QStringLiteral("library_import_dialog"));
            Tour::click(dialog->import_btn());
        } catch (const std::exception& error) {
            *failure = error.what();
            dialog->reject();
        }
    });
    timer->start(10);
    Tour::click(library.upload_btn());
    FileDialogs::set_open_files_handler(nullptr);
    if (!failure->empty()) throw Error(*failure);
    // The files are stored on a worker: they must outlive it, and its box belongs to
    // this state.
    for (int tries = 0; library.import_job(); ++tries) {
        if (tries > IMPORT_WAIT_TRIES) throw Error("the import did not end");
        Tour::settle(50);
    }
}

}  // namespace

std::vector<Shot> import_shots() {
    return {{QStringLiteral("library_import_refused"), import_with_a_refused_file}};
}

}  // namespace kestrova::tour
