// The kit's confirmation question ("ERASE_COMMAND"): a frameless floating panel,
// 400 x 220 or taller when the message needs it, with the title, the message,
// CANCEL (rejects) and CONFIRM (accepts). The owner runs it
// with exec() and acts on QDialog::Accepted.
//
// Tests answer it without a person: while an answer handler is set, exec() shows
// nothing, asks the handler (true = CONFIRM) and closes the dialog with that answer,
// emitting accepted()/rejected() and finished() as a click would.
//   ProConfirmDialog::set_answer_handler([](const QString& title, const QString&) {
//       return title == "ERASE_COMMAND";
//   });
//   ...
//   ProConfirmDialog::set_answer_handler(nullptr);
#pragma once

#include <QDialog>
#include <functional>

#include "gui/kit/depth_widget_mixin.h"

class QPushButton;

namespace kestrova {

class ProConfirmDialog : public QDialog, public DepthWidgetMixin {
    Q_OBJECT
public:
    ProConfirmDialog(const QString& title, const QString& message, QWidget* parent = nullptr);

    QPushButton* confirm_btn() const { return confirm_btn_; }
    QPushButton* cancel_btn() const { return cancel_btn_; }
    const QString& message() const { return message_; }

    int exec() override;

    using AnswerHandler = std::function<bool(const QString& title, const QString& message)>;
    static void set_answer_handler(AnswerHandler handler);

private:
    QString message_;
    QPushButton* confirm_btn_;
    QPushButton* cancel_btn_;
};

}  // namespace kestrova
