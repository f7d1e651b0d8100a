/*
 * Helpers shared by the window's screens: emptying a layout with deferred widget deletion, two
 * frameless vertical scroll wrappers that differ only in whether the content's own background is
 * made transparent, and grouping digits with commas regardless of locale.
 */
#include "gui/views/view_helpers.h"

#include <QLayout>
#include <QScrollArea>
#include <QString>

namespace kestrova {

void clear_layout(QLayout* layout) {
    // takeAt(0) returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // Only the layout item is freed here; its widget goes through deleteLater above.
        delete item;
    }
}

QScrollArea* transparent_scroll_area(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(content);
    return scroll;
}

QScrollArea* scroll_when_short(QWidget* page, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // Unlike transparent_scroll_area, the page's style sheet and background fill are left
    // untouched.
    scroll->setWidget(page);
    return scroll;
}

QString group_thousands(qint64 value) {
    // Digits of the magnitude, unsigned so that the lowest value has one too.
    const quint64 magnitude =
        value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    const QString digits = QString::number(magnitude);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose remaining count is a multiple of three: for
        // "1234567" that is before index 1 and index 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    // The sign is added after grouping, so -1500 becomes "-1,500".
    return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

}  // namespace kestrova
