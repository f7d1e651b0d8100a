// One summary figure of the analytics screen: a caption above a large value.
#pragma once

#include "gui/kit/widgets/glass_card.h"

class QLabel;

namespace kestrova {

class AnalyticsMetricCard : public GlassCard {
    Q_OBJECT
public:
    AnalyticsMetricCard(const QString& caption, const QString& value, QWidget* parent = nullptr);

    void set_value(const QString& value);

    QLabel* lbl() const { return lbl_; }
    QLabel* val() const { return val_; }

    void update_theme() override;

private:
    QLabel* lbl_;
    QLabel* val_;
};

}  // namespace kestrova
