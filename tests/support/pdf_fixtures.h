// PDFs for tests: written by QPdfWriter like any PDF a user might import, plus a
// hand-made document with an empty page tree, which QPdfWriter cannot produce.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QStringList>

namespace kestrova::test {

// One page per entry. Every page gets a black box over its top-left quarter; a
// non-empty entry is also drawn as text below it (drawing text needs a
// QGuiApplication). Page units are points and the pages have no margins.
QByteArray write_pdf(const QStringList& page_texts,
                     const QPageSize& page_size = QPageSize(QPageSize::A5));

// A valid PDF whose page tree has no pages.
QByteArray zero_page_pdf();

}  // namespace kestrova::test
