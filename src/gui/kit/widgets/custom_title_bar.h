// The title bar of the frameless main window: the title, minimise, maximise and
// close, and dragging the window by the bar.
#pragma once

#include <QFrame>
#include <QPoint>

#include "gui/kit/themed.h"

class QLabel;
class QPushButton;

namespace kestrova {

class CustomTitleBar : public QFrame, public Themed {
    Q_OBJECT
public:
    // `window` is the window the buttons and dragging act on; the bar starts as its
    // child until a layout takes it.
    explicit CustomTitleBar(QWidget* window);

    void set_title(const QString& text);
    QLabel* title_label() const { return title_label_; }

    void update_theme() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPushButton* add_button(const QString& text, const QString& object_name);
    void _toggle_maximize();

    QWidget* window_;
    QLabel* title_label_;
    QPushButton* minimize_button_;
    QPushButton* maximize_button_;
    QPushButton* close_button_;
    bool dragging_ = false;
    QPoint drag_offset_;
};

}  // namespace kestrova
