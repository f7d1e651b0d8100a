/*
 * Hashes a file's bytes with SHA-256, returning the raw digest rather than hex text.
 */
#include "gui/usecases/import/checked_pdf.h"

#include <QCryptographicHash>

namespace kestrova {

QByteArray pdf_fingerprint(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

}  // namespace kestrova
