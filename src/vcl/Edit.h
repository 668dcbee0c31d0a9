#pragma once

#include <QLineEdit>

// A one-line field whose border falls on whole device pixels at every
// display scale (vcl/DevicePixels.h): at 125 %, 150 % and 175 % the style's
// border, drawn in the layout's pixels, spread over two device pixels as two
// grey lines. The field draws its panel and border through a style of its
// own that hands every call to the program's style, but draws the panel at
// the device's resolution where the scale is a fraction; at whole scales
// nothing changes. Text, cursor and selection are QLineEdit's.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);
};
