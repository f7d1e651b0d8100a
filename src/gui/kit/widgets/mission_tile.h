// An editable value with a unit and a stepper (the study selection's duration and
// limits). The owner connects the stepper buttons; the tile only tidies what the
// user types: "12k chars" in a tile of unit CHARS becomes "12".
#pragma once

#include <QFrame>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/themed.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

class MissionTile : public QFrame, public DepthWidgetMixin, public Themed {
    Q_OBJECT
public:
    MissionTile(const QString& caption, const QString& value, const QString& unit,
                QWidget* parent = nullptr);

    void set_value(const QString& value);
    QString value() const;

    QLineEdit* val_edit() const { return val_edit_; }
    QPushButton* minus_btn() const { return minus_btn_; }
    QPushButton* plus_btn() const { return plus_btn_; }

    void update_theme() override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Heights of the number and the unit from the fonts they are drawn in.
    void fit_heights();
    void normalise_value();

    QString unit_;
    QLabel* caption_label_;
    QLineEdit* val_edit_;
    QLabel* unit_label_;
    QPushButton* minus_btn_;
    QPushButton* plus_btn_;
};

}  // namespace kestrova
