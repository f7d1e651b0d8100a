// The navigation sidebar; its content is painted sheared by the theme's tilt,
// about the sidebar's vertical centre.
#pragma once

#include <QFrame>

class QEvent;

namespace kestrova {

class ShearedSidebar : public QFrame {
    Q_OBJECT

public:
    explicit ShearedSidebar(QWidget* parent = nullptr);
    void set_shear(qreal tilt_x, qreal tilt_y);
    qreal tilt_x() const { return tilt_x_; }
    qreal tilt_y() const { return tilt_y_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A button that changes its look (checked, hovered, focused) repaints only its
    // own rectangle, but drawn sheared its old look reaches a few pixels past it:
    // such changes repaint the whole sidebar.
    void repaint_whole_on_button_changes();

    qreal tilt_x_ = 0;
    qreal tilt_y_ = 0;
};

}  // namespace kestrova
