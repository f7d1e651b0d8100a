// Asks for a subject's name and one of the six subject colours, for a new subject
// or, in edit mode, for an existing one. Writes nothing itself.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrova {

struct SubjectDialogData {
    QString name;   // without surrounding white space
    QString color;  // the chosen entry's colour value
};

class CreateSubjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateSubjectDialog(QWidget* parent = nullptr, bool edit_mode = false);

    // Pre-fills the name and selects the colour equal to `color` in any letter
    // case; no match selects the first colour.
    void set_data(const QString& name, const QString& color);
    SubjectDialogData get_data() const;

    QLineEdit* name_input() const { return name_input_; }
    QComboBox* color_combo() const { return color_combo_; }
    QPushButton* submit_btn() const { return submit_btn_; }
    QPushButton* cancel_btn() const { return cancel_btn_; }

private:
    QLineEdit* name_input_;
    QComboBox* color_combo_;
    QPushButton* submit_btn_;
    QPushButton* cancel_btn_;
};

}  // namespace kestrova
