// Files a careless or hostile user can hand the program, written at test time:
// PDFs whose few bytes unpack to hundreds of megabytes of drawing instructions or
// ask for millions of drawing operations, a password-protected PDF, and a question
// file made of one object with very many keys.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova::test {

// One page whose instructions are `unit` repeated to `unpacked_bytes`, deflated
// (a run of one pattern shrinks about a thousand times).
QByteArray bomb_pdf(const QByteArray& unit, qsizetype unpacked_bytes);

// One page that draws a form `draws` times, the form holding `operations` empty
// "q Q" pairs: a small file whose page runs draws × operations operations.
QByteArray fan_out_pdf(int draws, int operations);

// `plain` saved again with AES encryption and the user password `password`.
QByteArray encrypted_pdf(const QByteArray& plain, const char* password);

// One JSON object with `keys` distinct keys.
QByteArray many_keys_json(int keys);

}  // namespace kestrova::test
