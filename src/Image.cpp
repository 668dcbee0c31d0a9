#include "Image.h"

#include <QEvent>
#include <QFileInfo>
#include <QPixmap>

namespace {

// "dir/name.png" -> "dir/name@2x.png"
QString doubleSizeName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const qsizetype stem = fileName.size() - (suffix.isEmpty() ? 0 : suffix.size() + 1);
    return fileName.left(stem) + QStringLiteral("@2x") + fileName.mid(stem);
}

} // namespace

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
}

void TImage::setPicture(const QString& fileName)
{
    m_picture = fileName;
    m_loadedRatio = 0;
    loadPicture();
}

void TImage::loadPicture()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == m_loadedRatio)
        return;
    m_loadedRatio = ratio;
    QPixmap picture;
    if (ratio > 1 && picture.load(doubleSizeName(m_picture)))
        picture.setDevicePixelRatio(2);
    else
        picture.load(m_picture);
    setPixmap(picture);
}

bool TImage::event(QEvent* event)
{
    // The window may have moved to a screen of another scale.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        loadPicture();
    return QLabel::event(event);
}
