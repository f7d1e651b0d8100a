// The running line of focus values of a study session (one per camera frame), over
// a grid, with a scan band sweeping down the widget.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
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

    // One step of the scan band; the graph's own timer calls it every 30 ms while the
    // graph is shown.
    void advance_scan();
    bool scan_running() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paint_line(QPainter& painter) const;
    // Background, grid and line, drawn again only when one of them changed.
    const QPixmap& plot();
    void line_changed();

    std::vector<double> values_;
    QPixmap plot_;
    bool plot_stale_ = true;
    // The background and grid, drawn once per size and colours: antialiased lines down
    // the whole height are filled row by row (over Qt's thread pool), so the line's
    // redraws copy them instead.
    QPixmap grid_;
    // A new value is drawn at most this often: the line moves by a pixel or less.
    QElapsedTimer since_plot_;
    int scan_position_ = 0;
    QColor line_color_;
    QColor background_color_;
    QColor grid_color_;
    QTimer* scan_timer_;
};

}  // namespace kestrova
