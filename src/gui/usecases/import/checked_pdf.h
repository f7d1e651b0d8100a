// What the import's check learns of a PDF from its one opening, handed on with the
// file to the import and then to the library's list and preview, so that nothing
// between the dialog and the preview opens or counts the file again.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kestrova {

struct CheckedPdf {
    int page_count = 0;
    // Whether the first page was drawn for the library's preview: the thumbnail
    // (null for a page that could not be drawn) and the reason worth showing.
    bool thumbnail_drawn = false;
    QImage thumbnail;
    QString thumbnail_failure;
    // Of the bytes checked: the import trusts these figures only for the same bytes.
    QByteArray fingerprint;
};

// The fingerprint of a file's bytes (SHA-256).
QByteArray pdf_fingerprint(const QByteArray& bytes);

}  // namespace kestrova
