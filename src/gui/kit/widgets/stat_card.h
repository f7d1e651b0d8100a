// A small result figure (flashcard and MCQ results): a caption over a value, the
// value in an optional colour of its own.
#pragma once

#include <QFrame>

#include "gui/kit/themed.h"

class QLabel;

namespace kestrova {

class StatCard : public QFrame, public Themed {
    Q_OBJECT
public:
    StatCard(const QString& title, const QString& value, const QString& color = QString(),
             QWidget* parent = nullptr);

    void set_value(const QString& value);

    // Recolours the value only; the next theme update brings back the colour given
    // at construction.
    void set_color(const QString& color);

    QLabel* value_label() const { return value_label_; }

    void update_theme() override;

private:
    QString value_sheet(const QString& color) const;

    QString custom_color_;
    QLabel* title_label_;
    QLabel* value_label_;
};

}  // namespace kestrova
