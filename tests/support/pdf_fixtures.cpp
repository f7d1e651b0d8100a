/*
 * Builds test PDFs two ways: write_pdf draws pages with QPdfWriter into an in-memory buffer, and
 * zero_page_pdf assembles the bytes by hand, noting each object's byte offset for the
 * cross-reference table.
 */
#include "support/pdf_fixtures.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace kestrova::test {

QByteArray write_pdf(const QStringList& page_texts, const QPageSize& page_size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, so the point sizes below are page
        // coordinates.
        writer.setResolution(72);
        writer.setPageSize(page_size);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const QSizeF size = page_size.size(QPageSize::Point);
        for (qsizetype i = 0; i < page_texts.size(); ++i) {
            if (i > 0) writer.newPage();
            painter.fillRect(QRectF(0, 0, size.width() / 2, size.height() / 2), Qt::black);
            if (!page_texts[i].isEmpty()) {
                painter.setFont(QFont("DejaVu Sans", 14));
                painter.drawText(QPointF(20, size.height() / 2 + 40), page_texts[i]);
            }
        }
    }
    return bytes;
}

QByteArray zero_page_pdf() {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const QByteArray objects[] = {
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n",
    };
    for (const QByteArray& object : objects) {
        // The offset is taken before appending, so it is where the object starts: the catalog
        // starts at 9, after the 9-byte header.
        offsets << pdf.size();
        pdf += object;
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (qsizetype offset : offsets) {
        // Each entry is a ten-digit offset, padded with zeros (9 becomes 0000000009), then
        // generation 00000 and n for in use.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf +=
        "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace kestrova::test
