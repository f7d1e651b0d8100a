// One figure of the dashboard's metric row: an upper-cased caption over a large
// value and its unit. The view changes the figure by setting the text of `val()`.
#pragma once

#include <QFrame>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/themed.h"

class QLabel;

namespace kestrova {

class MetricTile : public QFrame, public DepthWidgetMixin, public Themed {
    Q_OBJECT
public:
    MetricTile(const QString& caption, const QString& value, const QString& unit,
               QWidget* parent = nullptr);

    QLabel* caption_label() const { return caption_label_; }
    QLabel* val() const { return val_; }
    QLabel* unit_label() const { return unit_lbl_; }

    void update_theme() override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* caption_label_;
    QLabel* val_;
    QLabel* unit_lbl_;
};

// The unit's pixel size: 0.7 times the value's ("40px" gives 28, "36px" gives 25).
int metric_unit_pixel_size(const QString& value_size);

}  // namespace kestrova
