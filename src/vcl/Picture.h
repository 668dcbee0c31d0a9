#pragma once

#include <QPixmap>
#include <QString>

// Reads a picture with the reader its name's suffix asks for, without asking
// every image format plugin to guess (Qt's built-in PNG reader needs none of
// them); a picture whose suffix is wrong is still read by guessing.
QPixmap readPicture(const QString& fileName);

// The name of a picture's double-size variant: "dir/name.png" gives
// "dir/name@2x.png".
QString doubleSizeName(const QString& fileName);
