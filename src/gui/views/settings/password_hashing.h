// Hashing the new administrator password, a background job's work: Argon2id is
// slow on purpose (a few hundred milliseconds), too long to freeze the window for.
#pragma once

#include <QString>
#include <string>

namespace kestrova {

// The hash in libsodium's text form. The clear text is wiped afterwards, also
// when hashing fails (which throws kestrova::Error).
QString hash_and_wipe_password(std::string& password);

}  // namespace kestrova
