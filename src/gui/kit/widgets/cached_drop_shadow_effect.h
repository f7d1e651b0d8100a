// A drop shadow that is blurred once per size, blur, offset and colour and kept as a
// picture. Qt's own effect renders the whole widget again and blurs it at every
// repaint of any child, however small; this one draws its kept shadow and then only
// the part of the widget that needs repainting. The shadow follows the widget's
// outline (its alpha), so it stays right as long as the widget's opaque shape does
// not change between repaints; the owner calls `reshape()` when it may have.
#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

namespace kestrova {

class CachedDropShadowEffect : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    explicit CachedDropShadowEffect(QObject* parent = nullptr);

    // The widget's outline may have changed (a theme's corner radius, say): blur again
    // at the next repaint.
    void reshape();

    // How often the shadow was blurred so far.
    int blur_count() const { return blur_count_; }

protected:
    void draw(QPainter* painter) override;

private:
    struct Key {
        QSize size;
        qreal ratio = 0;
        qreal blur = 0;
        QPointF offset;
        QRgb colour = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    QImage shadow_;
    QPoint shadow_origin_;
    Key key_;
    bool stale_ = true;
    int blur_count_ = 0;
};

}  // namespace kestrova
