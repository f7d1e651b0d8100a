/*
 * Builds a modal form with a name field and a colour list, and moves values into and out of it.
 * The list holds up to the first six SUBJECT_COLORS entries; each shows its name and carries its
 * colour as item data. set_data selects an entry by that data, and get_data reads it back along
 * with the trimmed name. Cancel rejects the dialog and submit accepts it, and the dialog stores
 * nothing itself.
 */
#include "gui/dialogs/create_subject_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_style.h"
#include "gui/kit/styles.h"

namespace kestrova {

namespace {

// The dialogs offer the first six subject colours.
constexpr int OFFERED_COLORS = 6;

}  // namespace

CreateSubjectDialog::CreateSubjectDialog(QWidget* parent, bool edit_mode) : QDialog(parent) {
    setWindowTitle(edit_mode ? QStringLiteral("Edit Subject") : QStringLiteral("Create Subject"));
    setMinimumWidth(400);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 25, 25, 25);
    layout->setSpacing(20);

    auto* header = new QLabel(
        edit_mode ? QStringLiteral("Edit Subject") : QStringLiteral("Create New Subject"), this);
    header->setObjectName(QStringLiteral("dialogHeader"));
    layout->addWidget(header);

    auto* form = new QFormLayout();
    name_input_ = new QLineEdit(this);
    name_input_->setPlaceholderText(QStringLiteral("e.g., Biology, Mathematics..."));
    name_input_->setFixedHeight(40);
    name_input_->setAccessibleName(QStringLiteral("Subject name"));
    form->addRow(QStringLiteral("Name:"), name_input_);

    color_combo_ = new QComboBox(this);
    color_combo_->setFixedHeight(40);
    color_combo_->setAccessibleName(QStringLiteral("Subject colour"));
    // Bounded by both the constant and the table's size, so a table shorter than six entries is
    // never read past its end.
    for (int i = 0; i < OFFERED_COLORS && i < static_cast<int>(SUBJECT_COLORS.size()); ++i) {
        color_combo_->addItem(SUBJECT_COLORS[i].name, SUBJECT_COLORS[i].color);
    }
    form->addRow(QStringLiteral("Color:"), color_combo_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_btn_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_btn_->setFixedHeight(40);
    submit_btn_ = new QPushButton(
        edit_mode ? QStringLiteral("Save Changes") : QStringLiteral("Create Subject"), this);
    submit_btn_->setObjectName(QStringLiteral("primaryButton"));
    submit_btn_->setFixedHeight(40);
    // As the default button, submit is the one that Enter in the name field triggers.
    submit_btn_->setDefault(true);
    buttons->addWidget(cancel_btn_);
    buttons->addWidget(submit_btn_);
    layout->addLayout(buttons);

    connect(cancel_btn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_btn_, &QPushButton::clicked, this, &QDialog::accept);

    // The object names set above, dialogHeader and primaryButton, pick out their own rules in this
    // sheet.
    setStyleSheet(dialog_style_sheet());
}

void CreateSubjectDialog::set_data(const QString& name, const QString& color) {
    name_input_->setText(name);
    // Starting at 0 means that an unmatched or empty colour selects the first entry; when values
    // repeat, the first match wins.
    int index = 0;
    for (int i = 0; i < color_combo_->count(); ++i) {
        if (color_combo_->itemData(i).toString().compare(color, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    color_combo_->setCurrentIndex(index);
}

SubjectDialogData CreateSubjectDialog::get_data() const {
    // With an empty list, currentData is an invalid variant and the colour comes back as an empty
    // string.
    return {name_input_->text().trimmed(), color_combo_->currentData().toString()};
}

}  // namespace kestrova
