/*
 * Draws an SVG resource fitted to a widget, both on screen and into an image, and builds a fading
 * upside-down copy of such an image. contentRect() is the only place the fitted rectangle is
 * worked out, so paintEvent() and image() place the picture alike.
 */
#include "widgets/pictureview.h"

#include <QLinearGradient>
#include <QPainter>

PictureView::PictureView(const QString &resource, QWidget *parent) : QWidget(parent), fRenderer(resource) {}

QRectF PictureView::contentRect() const
{
    if (!fRenderer.isValid())
        return {};
    // Example: a 200 x 100 view box in a 300 x 300 control scales to 300 x 150 and is placed at
    // (0, 75), centring the spare height.
    QSizeF size = fRenderer.viewBoxF().size();
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QImage PictureView::image(qreal devicePixelRatio) const
{
    QImage result((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    fRenderer.render(&painter, contentRect());
    return result;
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fRenderer.render(&painter, contentRect());
}

QImage MirroredReflection(const QImage &image, qreal fraction, qreal startOpacity)
{
    // At least one row is kept, so a tiny image or fraction still gives a reflection; height 100
    // with fraction 0.3 keeps 30 rows.
    const int rows = qMax(1, qRound(image.height() * fraction));
    QImage flipped = image.mirrored(false, true).copy(0, 0, image.width(), rows);
    flipped = flipped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    flipped.setDevicePixelRatio(image.devicePixelRatio());

    // Keep the flipped copy only where the gradient is opaque: strongest next to the picture.
    QPainter painter(&flipped);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // The painter works in logical units because the copy keeps the source's ratio, so 30 rows at
    // ratio 2 make a 15-unit gradient and fill.
    const qreal logicalRows = rows / image.devicePixelRatio();
    QLinearGradient fade(0, 0, 0, logicalRows);
    fade.setColorAt(0, QColor(0, 0, 0, qRound(255 * startOpacity)));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0, 0, image.width() / image.devicePixelRatio(), logicalRows), fade);
    return flipped;
}
