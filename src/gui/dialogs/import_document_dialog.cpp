/*
 * Builds the import dialog, keeps the chosen files in files_ and their refusals in refused_, and
 * fills both through _check_files. That method runs check_import_batch as a background job while a
 * local event loop keeps the dialog answering. Choosing files or changing the type resets the
 * view, and a check's result sets the preview, the refused list and whether Import is enabled.
 * reject abandons a running check and quits that loop. get_data hands back only the files no check
 * refused, with the combo's card type.
 */
#include "gui/dialogs/import_document_dialog.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/dialogs/dialog_style.h"
#include "gui/dialogs/file_dialogs.h"
#include "gui/kit/background_job.h"
#include "gui/pdf_viewer/pdf_support.h"
#include "gui/usecases/import/document_import.h"
#include "gui/usecases/import/import_batch_check.h"
#include "gui/usecases/import/import_preview.h"

namespace kestrova {

namespace {

// One entry of the type combo: the text shown, the card type stored as the item's data, and the
// chooser filter stored under TYPE_FILTER_ROLE.
struct DocumentType {
    const char* entry;
    const char* card_type;
    const char* filter;
};

const DocumentType DOCUMENT_TYPES[] = {
    {"Study Text (Markdown/Text)", "study_text", "Text Files (*.txt *.md);;All Files (*)"},
    {"Multiple Choice Questions (JSON)", "mcq", "JSON Files (*.json);;All Files (*)"},
    {"PDF Document", "pdf", "PDF Files (*.pdf);;All Files (*)"},
};

// Qt::UserRole already holds the card type set through addItem, so the filter goes one role above
// it.
constexpr int TYPE_FILTER_ROLE = Qt::UserRole + 1;

// The label is parented to the dialog; the returned layout has no parent until the caller's
// addLayout takes it over.
QHBoxLayout* labelled_row(const QString& caption, QWidget* field, QWidget* parent) {
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(field, 1);
    return row;
}

}  // namespace

ImportDocumentDialog::ImportDocumentDialog(const QString& subject_name, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Import to %1").arg(subject_name));
    setMinimumSize(500, 400);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 25, 25, 25);
    layout->setSpacing(20);

    auto* header = new QLabel(QStringLiteral("Import Document to %1").arg(subject_name), this);
    header->setObjectName(QStringLiteral("dialogHeader"));
    layout->addWidget(header);

    type_combo_ = new QComboBox(this);
    type_combo_->setFixedHeight(40);
    type_combo_->setAccessibleName(QStringLiteral("Document type"));
    // Without PDF support the PDF entry is skipped, so combo indexes need not match
    // DOCUMENT_TYPES; each item carries its own card type and filter instead.
    for (const DocumentType& type : DOCUMENT_TYPES) {
        if (QLatin1String(type.card_type) == QLatin1String("pdf") && !PDF_SUPPORT_AVAILABLE) {
            continue;
        }
        type_combo_->addItem(QString::fromUtf8(type.entry), QString::fromUtf8(type.card_type));
        type_combo_->setItemData(type_combo_->count() - 1, QString::fromUtf8(type.filter),
                                 TYPE_FILTER_ROLE);
    }
    layout->addLayout(labelled_row(QStringLiteral("Document Type:"), type_combo_, this));

    auto* file_row = new QHBoxLayout();
    file_input_ = new QLineEdit(this);
    file_input_->setReadOnly(true);
    file_input_->setPlaceholderText(QStringLiteral("No files selected..."));
    file_input_->setFixedHeight(40);
    file_input_->setAccessibleName(QStringLiteral("Chosen files"));
    browse_btn_ = new QPushButton(QStringLiteral("Browse..."), this);
    browse_btn_->setFixedHeight(40);
    file_row->addWidget(file_input_, 1);
    file_row->addWidget(browse_btn_);
    layout->addLayout(file_row);

    title_input_ = new QLineEdit(this);
    title_input_->setPlaceholderText(QStringLiteral("Document title (auto-detected from file)"));
    title_input_->setFixedHeight(40);
    title_input_->setAccessibleName(QStringLiteral("Document title"));
    layout->addLayout(labelled_row(QStringLiteral("Title:"), title_input_, this));

    layout->addWidget(new QLabel(QStringLiteral("Preview:"), this));
    preview_text_ = new QTextEdit(this);
    preview_text_->setReadOnly(true);
    preview_text_->setAcceptRichText(false);
    preview_text_->setMinimumHeight(150);
    preview_text_->setAccessibleName(QStringLiteral("File preview"));
    preview_text_->setPlaceholderText(QStringLiteral("File preview will appear here..."));
    layout->addWidget(preview_text_, 1);

    info_label_ = new QLabel(this);
    info_label_->setObjectName(QStringLiteral("dialogInfo"));
    layout->addWidget(info_label_);
    refused_label_ = new QLabel(this);
    refused_label_->setObjectName(QStringLiteral("dialogInfo"));
    refused_label_->setWordWrap(true);
    refused_label_->setAccessibleName(QStringLiteral("Refused files"));
    refused_label_->hide();
    layout->addWidget(refused_label_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_btn_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_btn_->setFixedHeight(40);
    import_btn_ = new QPushButton(QStringLiteral("Import"), this);
    import_btn_->setObjectName(QStringLiteral("primaryButton"));
    import_btn_->setFixedHeight(40);
    import_btn_->setEnabled(false);
    buttons->addWidget(cancel_btn_);
    buttons->addWidget(import_btn_);
    layout->addLayout(buttons);

    // A change of type throws away the chosen files and their checks, since both depend on the
    // card type.
    connect(type_combo_, &QComboBox::currentIndexChanged, this,
            &ImportDocumentDialog::_on_type_changed);
    connect(browse_btn_, &QPushButton::clicked, this, &ImportDocumentDialog::_browse_files);
    connect(cancel_btn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_btn_, &QPushButton::clicked, this, &QDialog::accept);

    setStyleSheet(dialog_style_sheet());
}

QString ImportDocumentDialog::current_card_type() const {
    return type_combo_->currentData().toString();
}

// The title field is enabled again because a multi-file choice had disabled it.
void ImportDocumentDialog::_on_type_changed() {
    files_.clear();
    refused_.clear();
    file_input_->clear();
    preview_text_->clear();
    title_input_->clear();
    title_input_->setEnabled(true);
    info_label_->clear();
    refused_label_->clear();
    refused_label_->hide();
    import_btn_->setEnabled(false);
}

void ImportDocumentDialog::_browse_files() {
    const QStringList paths =
        FileDialogs::get_open_file_names(this, QStringLiteral("Select Documents"),
                                         type_combo_->currentData(TYPE_FILTER_ROLE).toString());
    // An empty list, as from a cancelled chooser, keeps the previous choice and its check results.
    if (paths.isEmpty()) return;

    files_.clear();
    // Bytes and checked PDF start empty; _check_files fills them for the files it accepts.
    for (const QString& path : paths) files_.push_back({path, title_from_file_name(path), {}, {}});

    if (files_.size() == 1) {
        file_input_->setText(files_.front().path);
        title_input_->setText(files_.front().title);
        title_input_->setEnabled(true);
    } else {
        file_input_->setText(QStringLiteral("%1 files selected").arg(files_.size()));
        title_input_->setText(QStringLiteral("(Multiple Files)"));
        title_input_->setEnabled(false);
    }
    _check_files();
}

void ImportDocumentDialog::_check_files() {
    refused_.clear();
    refused_label_->clear();
    refused_label_->hide();
    preview_text_->clear();
    info_label_->clear();
    import_btn_->setEnabled(false);

    // Only the completion callback fills these, with a result or an error text. If both stay
    // empty, the job ended without delivering, as when reject stopped it.
    std::optional<ImportBatchCheck> checked;
    QString failure;
    QEventLoop loop;
    // Browsing and the type are locked so that files_ still lines up with the job's per-file
    // results when the loop returns.
    browse_btn_->setEnabled(false);
    type_combo_->setEnabled(false);
    checking_loop_ = &loop;
    checking_ = BackgroundJob::start_reporting<QString>(
        this,
        [files = files_, card_type = current_card_type()](const JobStop& stop,
                                                          const JobProgress<QString>& status) {
            return check_import_batch(files, card_type, stop, status);
        },
        [this](const QString& status) { info_label_->setText(status); },
        [&checked, &failure, &loop](JobResult<ImportBatchCheck> result) {
            checked = std::move(result.value);
            failure = result.error;
            loop.quit();
        });
    // The dialog keeps painting and answering (Cancel stops the job) while the
    // files are read; browsing and the type wait for the outcome.
    loop.exec();
    if (checking_) checking_->abandon();  // delivered: the job frees itself
    checking_ = nullptr;
    checking_loop_ = nullptr;
    browse_btn_->setEnabled(true);
    type_combo_->setEnabled(true);
    // Example: reject during the check abandons the job and quits the loop with both values empty,
    // so this branch ends without a preview.
    if (!checked && failure.isEmpty()) {
        info_label_->setText(QStringLiteral("Reading stopped"));
        return;
    }
    if (!checked) {
        preview_text_->setPlainText(QStringLiteral("Error reading file: ") + failure);
        info_label_->setText(QStringLiteral("Error reading file"));
        return;
    }

    // The preview is shown only while the first file is still on disk. Its bytes, kept when the
    // check read them, spare the import a second read.
    const bool first_exists = QFileInfo::exists(files_.front().path);
    if (first_exists) {
        preview_text_->setPlainText(checked->preview.text);
        info_label_->setText(checked->preview.info);
        if (checked->first_bytes) files_.front().bytes = checked->first_bytes;
    } else {
        info_label_->clear();
    }
    bool any_accepted = false;
    // reasons and pdfs share the positions of files_. Example: with three files and the second
    // refused, the first and third keep their checked PDFs, refused_ gets one entry and Import is
    // enabled.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const QString& reason = checked->reasons[i];
        if (reason.isEmpty()) {
            any_accepted = true;
            files_[i].checked_pdf = checked->pdfs[i];
        } else {
            refused_.emplace_back(files_[i].path, reason);
        }
    }
    if (!refused_.empty()) {
        refused_label_->setText(QStringLiteral("Will not be imported:\n") +
                                refused_files_text(refused_));
        refused_label_->show();
        grow_to_fit();
    }
    import_btn_->setEnabled(any_accepted);
}

void ImportDocumentDialog::grow_to_fit() {
    // The reasons wrap over several lines; without room for them the layout would
    // draw them over the preview. The dialog grows, within the screen.
    layout()->activate();
    // The layout was activated just above, so its hints include the label just shown. A
    // word-wrapped label makes the height depend on the width, so the height for the current width
    // is used when the layout offers one.
    int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                               : layout()->totalSizeHint().height();
    if (const QScreen* shown_on = screen()) {
        needed = std::min(needed, shown_on->availableGeometry().height());
    }
    // The dialog only grows, keeping its width, and never past the screen's available height.
    if (needed > height()) resize(width(), needed);
}

void ImportDocumentDialog::reject() {
    // The job ends its reading (a PDF's reader process within a poll) and frees
    // itself; nothing of it is delivered.
    if (checking_) checking_->abandon();
    // Cleared before the loop quits, so _check_files, resuming after exec, does not abandon the
    // job again and finds no result.
    checking_ = nullptr;
    if (checking_loop_) checking_loop_->quit();
    QDialog::reject();
}

ImportDialogData ImportDocumentDialog::get_data() {
    if (files_.size() == 1) {
        const QString typed = title_input_->text().trimmed();
        files_.front().title = typed.isEmpty() ? file_stem(files_.front().path) : typed;
    }
    std::vector<ImportFileEntry> accepted;
    for (const ImportFileEntry& entry : files_) {
        // An entry is left out when any refused path equals its own. The rest keep the bytes and
        // checked PDF the check stored on them.
        const bool refused = std::any_of(refused_.begin(), refused_.end(),
                                         [&entry](const auto& r) { return r.first == entry.path; });
        if (!refused) accepted.push_back(entry);
    }
    return {std::move(accepted), current_card_type()};
}

}  // namespace kestrova
