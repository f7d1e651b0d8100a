// Pieces every screen of the window builds the same way.
#pragma once

#include <QtGlobal>

class QLayout;
class QString;
class QScrollArea;
class QWidget;

namespace kestrova {

// Empties a layout of rebuilt rows or cards. They may be rebuilt from inside their
// own signals (a row's delete button, a mission's tick), so they are hidden now and
// deleted once the signal has returned.
void clear_layout(QLayout* layout);

// A frameless, vertically scrolling area over the screen's backdrop, holding `content`.
QScrollArea* transparent_scroll_area(QWidget* content, QWidget* parent);
// A page that scrolls only when the window is shorter than the page needs; the page
// keeps its own style sheet.
QScrollArea* scroll_when_short(QWidget* page, QWidget* parent);

// 1200000 -> "1,200,000", whatever the locale.
QString group_thousands(qint64 value);

}  // namespace kestrova
