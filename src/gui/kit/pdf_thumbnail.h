// The small picture of a PDF's first page that the library shows beside its
// documents, drawn from a document already open (on any thread: no widget here).
#pragma once

#include <QImage>
#include <QString>
#include <exception>

namespace kestrova {

namespace pdf {
class Document;
}

// The first page scaled to fit 300 x 180 (never above 1.5), under the document's
// own page limits and stop; a null image for a document without pages. Throws what
// the document throws (PageTooLarge, Stopped, kestrova::Error).
QImage draw_first_page_thumbnail(const pdf::Document& document);

// The reason worth showing under the fallback: our own refusals (a password, a
// page too heavy to draw, a stop) say what to do; the reader's inner messages do not.
QString thumbnail_failure_reason(const std::exception& error);

}  // namespace kestrova
