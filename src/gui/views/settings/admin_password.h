// The administrator password: asked for in a hidden-input box and kept only as an
// Argon2id hash (libsodium), never in clear.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QInputDialog;
class QWidget;

namespace kestrova {

// A salted Argon2id hash in libsodium's text form ("$argon2id$..."). Throws
// kestrova::Error when hashing is impossible (out of memory).
std::string hash_admin_password(const std::string& password);

// True when `password` is the one `hash` was made from.
bool verify_admin_password(const std::string& hash, const std::string& password);

class AdminPasswordPrompt {
public:
    // Shows the "SECURE_AUTH" box; the typed text, or nothing when it was cancelled.
    static std::optional<QString> ask(QWidget* parent);

    // Tests: while set, the box is built but not shown; the handler fills it in and
    // returns whether it was confirmed. nullptr shows the real box again.
    using Handler = std::function<bool(QInputDialog&)>;
    static void set_handler(Handler handler);
};

}  // namespace kestrova
