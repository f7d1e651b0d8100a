/*
 * Reports a failed user action by building a title and a text, logging both as a warning under
 * kestrova.gui.actions and then showing a warning box or a critical box.
 */
#include "gui/dialogs/action_failure.h"

#include <QLoggingCategory>

#include "gui/dialogs/message_box.h"

namespace kestrova {
namespace {

Q_LOGGING_CATEGORY(lcActions, "kestrova.gui.actions", QtInfoMsg)

}  // namespace

void tell_action_failed(QWidget* parent, const QString& what, const std::exception& cause) {
    tell_action_failed(parent, what, QString::fromUtf8(cause.what()));
}

void tell_action_failed(QWidget* parent, const QString& what, const QString& cause,
                        const QString& title) {
    // An empty cause shows only the `what` sentence; otherwise a blank line separates the sentence
    // from the cause.
    tell_failure(parent, title, cause.isEmpty() ? what : what + QStringLiteral("\n\n") + cause);
}

void tell_failure(QWidget* parent, const QString& title, const QString& text, FailureBox box) {
    qCWarning(lcActions).noquote() << title << text;
    if (box == FailureBox::Critical) {
        MessageBox::critical(parent, title, text);
    } else {
        MessageBox::warning(parent, title, text);
    }
}

}  // namespace kestrova
