#include "Picture.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <utility>

// "dir/name.png" -> "dir/name@2x.png"
QString doubleSizeName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const qsizetype stem = fileName.size() - (suffix.isEmpty() ? 0 : suffix.size() + 1);
    return fileName.left(stem) + QStringLiteral("@2x") + fileName.mid(stem);
}

QPixmap readPicture(const QString& fileName)
{
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull() && QFileInfo::exists(fileName))
        picture.load(fileName);
    return QPixmap::fromImage(std::move(picture));
}
