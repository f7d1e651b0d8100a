// The running line of focus values of a study session (one per camera frame), over
// a grid, with a scan band sweeping down the widget.
#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

#include "gui/kit/themed.h"

class QTimer;

namespace kestrova {

class FocusNetGraph : public QWidget, public Themed {
    Q_OBJECT
public:
    explicit FocusNetGraph(QWidget* parent = nullptr);

    // Line, fill and grid from the active palette.
    void update_theme() override;

    // Clamps the value to 0.0-1.0 and appends it.
    void add_focus_value(double value);
    void clear_data();

    // Every value since the last clear, in arrival order.
    const std::vector<double>& values() const { return values_; }

    int scan_position() const { return scan_position_; }

    // One step of the scan band; the graph's own timer calls it every 30 ms.
    void advance_scan();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paint_line(QPainter& painter) const;

    std::vector<double> values_;
    int scan_position_ = 0;
    QColor line_color_;
    QColor background_color_;
    QColor grid_color_;
    QTimer* scan_timer_;
};

}  // namespace kestrova
