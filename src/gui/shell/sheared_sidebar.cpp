/*
 * Paints the sidebar's content sheared by installing a graphics effect that redraws the rendered
 * pixmap under a shear transform, and keeps that picture whole when child buttons change.
 * set_shear stores the tilt and either drops the effect for a zero tilt or installs a new one,
 * then hooks every child button present at that moment, so that toggles and hover, focus and press
 * events repaint the whole frame. Buttons added later are hooked only by a later non-zero call to
 * set_shear.
 */
#include "gui/shell/sheared_sidebar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>

namespace kestrova {
namespace {

// Draws the widget's rendered content through a shear transform.
class ShearEffect : public QGraphicsEffect {
public:
    ShearEffect(qreal tilt_x, qreal tilt_y, QObject* parent)
        : QGraphicsEffect(parent), tilt_x_(tilt_x), tilt_y_(tilt_y) {}

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        // The origin moves to the pixmap's vertical centre before the shear and back after it, so
        // the shear pivots about the middle: with tilt_x 0.1 and a pixmap 400 high, the top row
        // shifts 20 pixels left and the bottom row 20 right.
        const qreal centre = pixmap.height() / 2.0;
        painter->save();
        painter->translate(offset);
        painter->translate(0, centre);
        painter->shear(tilt_x_, tilt_y_);
        painter->translate(0, -centre);
        painter->drawPixmap(0, 0, pixmap);
        painter->restore();
    }

private:
    qreal tilt_x_;
    qreal tilt_y_;
};

}  // namespace

ShearedSidebar::ShearedSidebar(QWidget* parent) : QFrame(parent) {}

void ShearedSidebar::set_shear(qreal tilt_x, qreal tilt_y) {
    tilt_x_ = tilt_x;
    tilt_y_ = tilt_y;
    // A flat theme needs no effect at all, which keeps painting cheap.
    if (tilt_x == 0 && tilt_y == 0) {
        setGraphicsEffect(nullptr);
    } else {
        // setGraphicsEffect deletes an effect already installed, so a new effect on each call
        // leaves no old one behind.
        setGraphicsEffect(new ShearEffect(tilt_x, tilt_y, this));
        repaint_whole_on_button_changes();
    }
}

void ShearedSidebar::repaint_whole_on_button_changes() {
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Removing the filter before installing it keeps a button from carrying it twice after
        // repeated calls; UniqueConnection does the same for the toggled connection.
        button->removeEventFilter(this);
        button->installEventFilter(this);
        connect(button, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update),
                Qt::UniqueConnection);
    }
}

bool ShearedSidebar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The filter stays on the buttons after a zero tilt drops the effect, so the check
            // skips the repaint then; the event is not consumed here and goes on to the base
            // class.
            if (graphicsEffect()) update();
            break;
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace kestrova
