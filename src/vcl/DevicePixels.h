#pragma once

#include <QRect>

class QImage;
class QPainter;

// Drawing a widget's lines on whole device pixels at any display scale.
// Qt's styles draw in the layout's pixels and round to the device's from
// where a line lies in its own widget; at a scale such as 1.25 the widget
// itself lies between two device pixels, and a one-pixel line falls outside
// the widget's clip or is spread over two pixels as two grey lines. Drawn
// instead into an image one device pixel a unit, the size of the whole
// device pixels the widget covers, and put there pixel for pixel, each line
// is sharp and inside.
struct DevicePixelArea
{
    QRect device;    // the whole device pixels inside the rectangle
    qreal scale = 1; // device pixels per pixel of the layout
};

// Where rect (in the painter's present coordinates, a widget's) lies in
// whole device pixels, and at what scale. Its device rectangle is empty
// where the painter is rotated or sheared.
DevicePixelArea devicePixelArea(const QPainter& painter, const QRect& rect);

// Puts image, drawn one device pixel a unit, at the area's device pixels.
void putOnDevicePixels(QPainter& painter, const DevicePixelArea& area, const QImage& image);
