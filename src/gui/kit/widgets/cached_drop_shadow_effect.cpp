#include "gui/kit/widgets/cached_drop_shadow_effect.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

// The blur Qt's own drop shadow uses (exported by QtWidgets): the same function gives
// the same shadow, pixel for pixel.
void qt_blurImage(QPainter* painter, QImage& image, qreal radius, bool quality, bool alpha_only,
                  int transposed);

namespace kestrova {
namespace {

// The widget's shadow alone, as Qt's drop shadow filter makes it: the picture moved by
// the offset, its alpha blurred, then filled with the colour.
QImage shadow_of_picture(const QPixmap& picture, QPointF offset, qreal blur, const QColor& colour) {
    QImage moved(picture.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(picture.devicePixelRatio());
    moved.fill(0);
    QPainter move_painter(&moved);
    move_painter.setCompositionMode(QPainter::CompositionMode_Source);
    move_painter.drawPixmap(offset, picture);
    move_painter.end();

    QImage shadow(moved.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(picture.devicePixelRatio());
    shadow.fill(0);
    QPainter blur_painter(&shadow);
    qt_blurImage(&blur_painter, moved, blur, false, true, 0);
    blur_painter.end();

    QPainter colour_painter(&shadow);
    colour_painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    colour_painter.fillRect(shadow.rect(), colour);
    colour_painter.end();
    return shadow;
}

}  // namespace

CachedDropShadowEffect::CachedDropShadowEffect(QObject* parent)
    : QGraphicsDropShadowEffect(parent) {}

void CachedDropShadowEffect::reshape() {
    stale_ = true;
    update();
}

void CachedDropShadowEffect::draw(QPainter* painter) {
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    // Turned or scaled (a widget rendered into a transformed painter): no kept picture
    // would fit, so Qt's own way.
    if (painter->worldTransform().type() > QTransform::TxTranslate) {
        QGraphicsDropShadowEffect::draw(painter);
        return;
    }
    const Key key{sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect().size(),
                  painter->device()->devicePixelRatio(), blurRadius(), offset(), color().rgba()};
    if (stale_ || key != key_ || shadow_.isNull()) {
        const QPixmap picture =
            sourcePixmap(Qt::LogicalCoordinates, &shadow_origin_, PadToEffectiveBoundingRect);
        if (picture.isNull()) return;
        shadow_ = shadow_of_picture(picture, offset(), blurRadius(), color());
        key_ = key;
        stale_ = false;
        ++blur_count_;
    }
    painter->drawImage(shadow_origin_, shadow_);
    drawSource(painter);
}

}  // namespace kestrova
