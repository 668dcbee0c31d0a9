/*
 * Finds the whole device pixels inside a rectangle and copies an image onto them unscaled, both by
 * the painter's device transform.
 */
#include "DevicePixels.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

DevicePixelArea devicePixelArea(const QPainter& painter, const QRect& rect)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return {};
    // A widget's clip is rounded to whole pixels too, and never ends short
    // of these.
    const QRectF exact = toDevice.mapRect(QRectF(rect));
    // Rounds inwards: edges at 1.25 and 13.75 give 2 and 13, so 11 pixels; the 1e-6 absorbs
    // floating-point error at whole pixels.
    const QPoint topLeft(qCeil(exact.left() - 1e-6), qCeil(exact.top() - 1e-6));
    const QPoint end(qFloor(exact.right() + 1e-6), qFloor(exact.bottom() + 1e-6));
    return {QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())), toDevice.m22()};
}

void putOnDevicePixels(QPainter& painter, const DevicePixelArea& area, const QImage& image)
{
    painter.save();
    // The inverse cancels the painter's whole transform, so one unit is one device pixel.
    painter.setWorldTransform(painter.deviceTransform().inverted(), true);
    painter.drawImage(area.device.topLeft(), image);
    painter.restore();
}
