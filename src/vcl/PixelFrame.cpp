#include "PixelFrame.h"

#include "DevicePixels.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QtMath>

PixelFrame::PixelFrame(QWidget* parent) : QFrame(parent) {}

void PixelFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const DevicePixelArea area = devicePixelArea(painter, option.rect);
    if (qFuzzyCompare(area.scale, 1.0) || area.device.isEmpty()) {
        drawFrame(&painter);
        return;
    }
    const auto device = [scale = area.scale](int width) {
        return width > 0 ? qMax(1, qFloor(width * scale + 1e-6)) : 0;
    };
    option.rect = QRect(QPoint(0, 0), area.device.size());
    option.lineWidth = device(option.lineWidth);
    option.midLineWidth = device(option.midLineWidth);
    const qint64 drawnFor = qHashMulti(0, option.rect.width(), option.rect.height(),
                                       option.lineWidth, option.midLineWidth, int(option.state),
                                       int(option.frameShape), palette().cacheKey());
    if (m_drawn.size() != option.rect.size() || m_drawnFor != drawnFor) {
        m_drawn = QImage(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        QPainter frame(&m_drawn);
        style()->drawControl(QStyle::CE_ShapedFrame, &option, &frame, this);
        m_drawnFor = drawnFor;
    }
    putOnDevicePixels(painter, area, m_drawn);
}
