/*
 * Runs hash_admin_password on its own thread. It reports the text hash through hashed, or the
 * exception text through error, and zeroes the clear text after hashing and again on destruction.
 */
#include "gui/views/settings/password_hash_worker.h"

#include <sodium.h>

#include "gui/views/settings/admin_password.h"

namespace kestrova {

PasswordHashWorker::PasswordHashWorker(std::string password, QObject* parent)
    : QThread(parent), password_(std::move(password)) {}

PasswordHashWorker::~PasswordHashWorker() {
    // Waits for run to return before wiping, so the buffer is never cleared while the thread still
    // reads it.
    wait();
    sodium_memzero(password_.data(), password_.size());
}

void PasswordHashWorker::run() {
    try {
        const std::string hash = hash_admin_password(password_);
        Q_EMIT hashed(QString::fromStdString(hash));
    } catch (const std::exception& failure) {
        Q_EMIT error(QString::fromStdString(failure.what()));
    }
    // The clear text is not needed any longer.
    sodium_memzero(password_.data(), password_.size());
}

}  // namespace kestrova
