#include "ProgramIcon.h"

#include <QString>

QIcon programIcon()
{
    // The SVG first, so the icon engine that draws vectors holds the whole
    // set; it uses a picture only where its size is asked for exactly.
    QIcon icon(QStringLiteral(":/quendro.svg"));
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quendro-%1.png").arg(size), QSize(size, size));
    return icon;
}
