/*
 * Hashes and checks the administrator password with libsodium's crypto_pwhash_str functions,
 * starting the library before each use. AdminPasswordPrompt::ask builds a password-echo input
 * dialog. A handler set through set_handler stands in for exec() and decides whether the text
 * counts as confirmed.
 */
#include "gui/views/settings/admin_password.h"

#include <QInputDialog>
#include <QLineEdit>

#include <sodium.h>

#include "core/error.h"

namespace kestrova {

namespace {

// A function-local static shared by ask and set_handler; it starts out empty, which means the real
// dialog is shown.
AdminPasswordPrompt::Handler& prompt_handler() {
    static AdminPasswordPrompt::Handler handler;
    return handler;
}

void require_sodium() {
    // sodium_init returns 0 or 1 on success, 1 when the library is already started, so calling it
    // on every use is fine; only a negative result is a failure.
    if (sodium_init() < 0) throw Error("The password hashing library could not start.");
}

}  // namespace

std::string hash_admin_password(const std::string& password) {
    require_sodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw Error("Not enough memory to protect the password.");
    }
    return std::string(hash);
}

bool verify_admin_password(const std::string& hash, const std::string& password) {
    require_sodium();
    // crypto_pwhash_STRBYTES counts the terminating NUL, so a stored hash must be shorter than it.
    // Empty or overlong strings are rejected before libsodium reads them.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::optional<QString> AdminPasswordPrompt::ask(QWidget* parent) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("SECURE_AUTH"));
    dialog.setLabelText(QStringLiteral("Enter new sequence:"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    // A set handler replaces exec(), so the dialog is never shown on screen.
    const bool confirmed =
        prompt_handler() ? prompt_handler()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed) return std::nullopt;
    return dialog.textValue();
}

void AdminPasswordPrompt::set_handler(Handler handler) { prompt_handler() = std::move(handler); }

}  // namespace kestrova
