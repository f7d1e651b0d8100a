// One metric of the study results: an upper-cased caption over a large value in
// a colour fixed when the tile is made.
#pragma once

#include <QFrame>
#include <QString>

#include "gui/kit/themed.h"

class QLabel;

namespace kestrova {

class ModularTile : public QFrame, public Themed {
    Q_OBJECT
public:
    // `color_key` names the palette colour of the value, so a theme switch recolours it.
    ModularTile(const QString& caption, const QString& value,
                const QString& color_key = QStringLiteral("state_success"),
                QWidget* parent = nullptr);

    void set_value(const QString& value);
    QString value() const;

    QLabel* caption_label() const { return caption_label_; }
    QLabel* value_label() const { return value_label_; }

    void update_theme() override;

private:
    QString color_key_;
    QLabel* caption_label_;
    QLabel* value_label_;
};

}  // namespace kestrova
