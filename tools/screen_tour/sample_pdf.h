// PDFs for the sample library, written with Qt's own PDF writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrova::tour {

// An A5 document with one page per entry of `pages`: the title and a page number
// in the header, the page's text wrapped below, and a coloured figure box so a
// thumbnail is recognisable at a glance.
QByteArray write_sample_pdf(const QString& title, const QStringList& pages, const QString& accent);

}  // namespace kestrova::tour
