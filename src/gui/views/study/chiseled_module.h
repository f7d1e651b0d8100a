// One analysis section of the study results: an upper-cased title in the section's
// colour and a status word over a divider, then the section's text as rich text.
#pragma once

#include <QFrame>
#include <QString>

#include "gui/kit/themed.h"

class QLabel;

namespace kestrova {

class ChiseledModule : public QFrame, public Themed {
    Q_OBJECT
public:
    // `color_key` names the palette colour of the title.
    ChiseledModule(const QString& title, const QString& color_key, const QString& status,
                   QWidget* parent = nullptr);

    // Shows the text (HTML line breaks take effect), or "NO_DATA_DETECTED" when empty.
    void set_text(const QString& text);
    QString text() const;

    QLabel* title_label() const { return title_label_; }
    QLabel* status_label() const { return status_label_; }
    QLabel* content_label() const { return content_label_; }

    void update_theme() override;

private:
    QString color_key_;
    QLabel* title_label_;
    QLabel* status_label_;
    QFrame* divider_;
    QLabel* content_label_;
};

}  // namespace kestrova
