/*
 * Sends every box through show. show passes the request to the installed handler when one is set
 * and otherwise runs a real modal QMessageBox. The four helpers differ only in icon and default
 * buttons.
 */
#include "gui/dialogs/message_box.h"

namespace kestrova {
namespace {

// A function-local static, built on first use, holds the handler. While it is empty, real boxes
// are shown.
MessageBox::Handler& handler() {
    static MessageBox::Handler current;
    return current;
}

}  // namespace

void MessageBox::set_handler(Handler next) { handler() = std::move(next); }

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const MessageBoxRequest& request) {
    // With a handler, no window appears, the parent is unused and the handler's answer is returned
    // as it is.
    if (handler()) return handler()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    // exec returns the pressed standard button as an int, so it is cast back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton MessageBox::information(QWidget* parent, const QString& title,
                                                    const QString& text) {
    return show(parent, {QMessageBox::Information, title, text, QMessageBox::Ok});
}

QMessageBox::StandardButton MessageBox::warning(QWidget* parent, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons) {
    return show(parent, {QMessageBox::Warning, title, text, buttons});
}

QMessageBox::StandardButton MessageBox::critical(QWidget* parent, const QString& title,
                                                 const QString& text) {
    return show(parent, {QMessageBox::Critical, title, text, QMessageBox::Ok});
}

QMessageBox::StandardButton MessageBox::question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons) {
    return show(parent, {QMessageBox::Question, title, text, buttons});
}

}  // namespace kestrova
