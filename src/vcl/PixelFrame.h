#pragma once

#include <QFrame>
#include <QImage>

// A frame (the forms' bevels and panels) whose lines fall on whole device
// pixels at every display scale. The style draws a frame in the layout's
// pixels and rounds it to the device's from where the frame lies in its own
// widget; at a scale such as 1.25 the widget itself lies half a device pixel
// off, and a one-pixel line fell outside the widget's clip (the bottom edge
// went missing) or between two pixels. This frame has the style draw it at
// the device's resolution, in the whole device pixels the widget covers,
// with each line as many whole device pixels wide as the scale makes it
// (at least one, never wider than the scale: the gaps beside it stay),
// and puts that on the screen pixel for pixel. Shape, shadow and widths are
// QFrame's, as the .ui sets them; at 100 % it is a plain QFrame.
class PixelFrame : public QFrame
{
    Q_OBJECT

public:
    explicit PixelFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The frame as last drawn at the device's resolution, and what it was
    // drawn for: the caption's animation repaints the panel many times a
    // second, the frame only changes with its size, scale or colours.
    QImage m_drawn;
    qint64 m_drawnFor = 0;
};
