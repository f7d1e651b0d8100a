/*
 * Zeroes the caller's string in place on both the success path and the throwing path, so its bytes
 * are all zero either way; its size is unchanged.
 */
#include "gui/views/settings/password_hashing.h"

#include <sodium.h>

#include "gui/views/settings/admin_password.h"

namespace kestrova {

QString hash_and_wipe_password(std::string& password) {
    try {
        const QString hash = QString::fromStdString(hash_admin_password(password));
        sodium_memzero(password.data(), password.size());
        return hash;
    } catch (...) {
        sodium_memzero(password.data(), password.size());
        throw;
    }
}

}  // namespace kestrova
