#include "PixelFrame.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QtMath>

PixelFrame::PixelFrame(QWidget* parent) : QFrame(parent) {}

void PixelFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // From the layout's pixels to the device's, where this widget lies in
    // the window (or in whatever it is drawn into).
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || qFuzzyCompare(toDevice.m22(), 1.0)) {
        drawFrame(&painter);
        return;
    }
    const qreal scale = toDevice.m22();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The whole device pixels inside the widget: the widget's clip is
    // rounded to whole pixels too, and never ends short of these.
    const QRectF exact = toDevice.mapRect(QRectF(option.rect));
    const QPoint topLeft(qCeil(exact.left() - 1e-6), qCeil(exact.top() - 1e-6));
    const QPoint end(qFloor(exact.right() + 1e-6), qFloor(exact.bottom() + 1e-6));
    const QSize size(end.x() - topLeft.x(), end.y() - topLeft.y());
    if (size.isEmpty())
        return;
    const auto device = [scale](int width) {
        return width > 0 ? qMax(1, qRound(width * scale)) : 0;
    };
    option.rect = QRect(QPoint(0, 0), size);
    option.lineWidth = device(option.lineWidth);
    option.midLineWidth = device(option.midLineWidth);
    const qint64 drawnFor =
        qHashMulti(0, size.width(), size.height(), option.lineWidth, option.midLineWidth,
                   int(option.state), int(option.frameShape), palette().cacheKey());
    if (m_drawn.size() != size || m_drawnFor != drawnFor) {
        m_drawn = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        QPainter frame(&m_drawn);
        style()->drawControl(QStyle::CE_ShapedFrame, &option, &frame, this);
        m_drawnFor = drawnFor;
    }
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(topLeft, m_drawn);
}
