// Lets the user pick one or more files of one document type for a subject, shows
// a preview of the first, checks every one (listing those it refuses, with the
// reason) and hands back the accepted files with their titles. The reading happens
// in a background job (a PDF's in a reader process) while the dialog stays
// responsive; Cancel stops it. Writes
// nothing itself; the library stores what it returns.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "gui/usecases/import/import_request.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QEventLoop;
class QTextEdit;

namespace kestrova {

class BackgroundJob;

class ImportDocumentDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportDocumentDialog(const QString& subject_name, QWidget* parent = nullptr);

    // The accepted files and the type's card type. A single file takes the title
    // field's text (trimmed), or its file name without extension when that is empty.
    ImportDialogData get_data();

    // The chosen files the checks refused, with the reason, in the chooser's order.
    const std::vector<std::pair<QString, QString>>& refused() const { return refused_; }
    QLabel* refused_label() const { return refused_label_; }

    // Stops a check still running before closing.
    void reject() override;

    QComboBox* type_combo() const { return type_combo_; }
    QLineEdit* file_input() const { return file_input_; }
    QPushButton* browse_btn() const { return browse_btn_; }
    QLineEdit* title_input() const { return title_input_; }
    QTextEdit* preview_text() const { return preview_text_; }
    QLabel* info_label() const { return info_label_; }
    QPushButton* import_btn() const { return import_btn_; }
    QPushButton* cancel_btn() const { return cancel_btn_; }
    const std::vector<ImportFileEntry>& files() const { return files_; }

private:
    void _on_type_changed();
    void _browse_files();
    void _check_files();
    void grow_to_fit();
    QString current_card_type() const;

    std::vector<ImportFileEntry> files_;
    std::vector<std::pair<QString, QString>> refused_;
    // While a check runs: its job, and the loop that waits for it.
    BackgroundJob* checking_ = nullptr;
    QEventLoop* checking_loop_ = nullptr;
    QComboBox* type_combo_;
    QLineEdit* file_input_;
    QPushButton* browse_btn_;
    QLineEdit* title_input_;
    QTextEdit* preview_text_;
    QLabel* info_label_;
    QLabel* refused_label_;
    QPushButton* import_btn_;
    QPushButton* cancel_btn_;
};

}  // namespace kestrova
