#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

// Helpers for tests that look at what a widget paints.

// The widget painted alone into a transparent image of its size: only what
// its paintEvent draws shows up.
inline QImage paintedAlone(QWidget& widget, qreal ratio = 1)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The smallest rectangle holding every pixel of `area` the test accepts.
inline QRect boundsOf(const QImage& image, const std::function<bool(QRgb)>& accepts,
                      QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (accepts(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Every pixel drawn on a transparent image.
inline bool inked(QRgb pixel)
{
    return qAlpha(pixel) > 0;
}

// A pixel painted fully in that colour.
inline std::function<bool(QRgb)> exactly(const QColor& color)
{
    return [rgb = color.rgba()](QRgb pixel) { return pixel == rgb; };
}
