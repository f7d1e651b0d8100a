// The widgets that show a session's documents: text on the reading page and in
// the peek tabs, and the scroll area of a peek tab.
#pragma once

#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace kestrova::study {

// Shown as plain text: a document is never read as markup.
QLabel* reading_text_label(const QString& text, QWidget* parent = nullptr);
QLabel* peek_text_label(const QString& text, QWidget* parent = nullptr);

// A resizable scroll area holding `content`, with a narrow vertical bar.
QScrollArea* peek_scroll_area(QWidget* content, QWidget* parent = nullptr);

// The tab caption: the icon and the first 15 characters of the title.
QString peek_tab_title(const QString& title, bool is_pdf);

}  // namespace kestrova::study
