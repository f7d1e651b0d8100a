/*
 * Renders page texts into an in-memory A5 PDF by driving QPdfWriter over a QBuffer: each page gets
 * an accent bar, a heading, a page counter, a figure box and the wrapped text.
 */
#include "screen_tour/sample_pdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace kestrova::tour {

QByteArray write_sample_pdf(const QString& title, const QStringList& pages, const QString& accent) {
    constexpr double MARGIN = 36;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, so the A5 size taken in points (about
        // 420 by 595) serves directly for every rectangle, leaving a usable width of about 348.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(title);
        const QSizeF page = QPageSize(QPageSize::A5).size(QPageSize::Point);
        const double width = page.width() - 2 * MARGIN;
        QPainter painter(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            painter.fillRect(QRectF(0, 0, page.width(), 8), QColor(accent));
            painter.setPen(Qt::black);
            painter.setFont(QFont("DejaVu Sans", i == 0 ? 17 : 10, QFont::Bold));
            const QRectF heading(MARGIN, 30, width, i == 0 ? 48 : 20);
            painter.drawText(heading, Qt::TextWordWrap, i == 0 ? title : title.toUpper());
            painter.setFont(QFont("DejaVu Sans", 8));
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(MARGIN, page.height() - 30, width, 14), Qt::AlignRight,
                             QStringLiteral("%1 / %2").arg(i + 1).arg(pages.size()));

            // On the first page the figure starts at 30 + 48 + 14 = 92 and the text at 92 + 90 +
            // 18 = 200.
            const double top = heading.bottom() + 14;
            const QRectF figure(MARGIN, top, width, 90);
            painter.setPen(QPen(QColor(accent), 1.5));
            painter.setBrush(QColor(accent).lighter(170));
            painter.drawRoundedRect(figure, 6, 6);
            painter.setPen(QColor(accent).darker(150));
            painter.setFont(QFont("DejaVu Sans", 9, QFont::Bold));
            painter.drawText(figure, Qt::AlignCenter, QStringLiteral("Figure %1").arg(i + 1));

            painter.setPen(Qt::black);
            painter.setFont(QFont("DejaVu Serif", 10));
            painter.drawText(QRectF(MARGIN, figure.bottom() + 18, width, page.height()),
                             Qt::TextWordWrap, pages[i]);
        }
    }
    // The inner block has closed, so the painter and writer are already destroyed and the PDF is
    // finished in the buffer.
    return bytes;
}

}  // namespace kestrova::tour
