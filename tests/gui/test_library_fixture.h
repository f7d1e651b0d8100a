// Helpers of the library tests: files on disk, a file chooser that picks given
// paths, modal dialogs answered from a timer, and a facade on a temporary store.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "gui/db/gui_database.h"
#include "gui/dialogs/file_dialogs.h"
#include "gui/dialogs/message_box.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/kit/widgets/pro_confirm_dialog.h"
#include "gui/views/library_view.h"
#include "support/temp_facade.h"

namespace kestrova::test {

// The import dialog's type index of question files.
constexpr int MCQ_TYPE = 1;

// The meta line of every listed document, top to bottom.
inline QStringList meta_lines(const LibraryView& view) {
    QStringList lines;
    for (const DocumentItem* item : view.document_items()) lines << item->meta_label()->text();
    return lines;
}

// Until the import under way has stored its files and the list shows them.
[[nodiscard]] inline bool wait_for_import(const LibraryView& view) {
    return QTest::qWaitFor([&view] { return !view.import_job(); }, 30000);
}

inline void click_card(IntelSubjectCard* card) {
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 90));
}

// Writes `bytes` to `name` inside `dir` and returns the path.
inline QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write test file %s", qPrintable(path));
    }
    return path;
}

// The file chooser returns `paths` while this lives and remembers what it was asked.
class ScopedFileChooser {
public:
    explicit ScopedFileChooser(QStringList paths = {}) : paths_(std::move(paths)) {
        FileDialogs::set_open_files_handler([this](const QString& caption, const QString& filter) {
            captions << caption;
            filters << filter;
            return paths_;
        });
    }
    ~ScopedFileChooser() { FileDialogs::set_open_files_handler(nullptr); }
    ScopedFileChooser(const ScopedFileChooser&) = delete;
    ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

    void choose(QStringList paths) { paths_ = std::move(paths); }

    QStringList captions;
    QStringList filters;

private:
    QStringList paths_;
};

// Once the next modal dialog of type Dialog is open, `act` runs on it (it should
// accept or reject it). A modal dialog of another type is rejected; after about
// five seconds without a dialog the wait ends, and `act` never runs.
template <class Dialog>
void when_dialog_opens(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            timer->deleteLater();
            timer->stop();
            act(*dialog);
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Answers every message box while it lives (Yes, or Ok for boxes without Yes;
// `answer_no` makes question boxes say No) and keeps what they said.
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(bool answer_no = false) {
        MessageBox::set_handler([this, answer_no](const MessageBoxRequest& request) {
            requests.push_back(request);
            if (!(request.buttons & QMessageBox::Yes)) return QMessageBox::Ok;
            return answer_no ? QMessageBox::No : QMessageBox::Yes;
        });
    }
    ~ScopedMessageBoxes() { MessageBox::set_handler(nullptr); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

    QStringList titles() const {
        QStringList list;
        for (const MessageBoxRequest& request : requests) list << request.title;
        return list;
    }

    std::vector<MessageBoxRequest> requests;
};

// Answers every confirmation dialog with `confirm` while it lives and keeps the
// titles and messages it showed.
class ScopedConfirmAnswer {
public:
    explicit ScopedConfirmAnswer(bool confirm) {
        ProConfirmDialog::set_answer_handler(
            [this, confirm](const QString& title, const QString& message) {
                titles << title;
                messages << message;
                return confirm;
            });
    }
    ~ScopedConfirmAnswer() { ProConfirmDialog::set_answer_handler(nullptr); }
    ScopedConfirmAnswer(const ScopedConfirmAnswer&) = delete;
    ScopedConfirmAnswer& operator=(const ScopedConfirmAnswer&) = delete;

    QStringList titles;
    QStringList messages;
};

// A facade on a fresh SQLite file in a temporary folder.
using LibraryStore = TempFacade;

}  // namespace kestrova::test
