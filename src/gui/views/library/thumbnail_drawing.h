// Draws the library's thumbnail of a PDF's first page: blocking work for a
// BackgroundJob, for pages too heavy to draw at once on the interface thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "gui/kit/background_job.h"

namespace kestrova {

struct DrawnThumbnail {
    qint64 card_id = 0;
    QImage image;     // null for a document without pages
    QString failure;  // the reason shown under the fallback; empty when drawn
};

// Under the full page limits; the page stops at MuPDF's next check once `stop` is set.
DrawnThumbnail draw_thumbnail(qint64 card_id, const QByteArray& pdf_bytes, const JobStop& stop);

}  // namespace kestrova
