#include "Image.h"

#include "Picture.h"

#include <QEvent>

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
}

void TImage::setPicture(const QString& fileName)
{
    m_picture = fileName;
    m_loadedRatio = 0;
    if (isVisible())
        loadPicture();
}

void TImage::loadPicture()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == m_loadedRatio)
        return;
    m_loadedRatio = ratio;
    QPixmap shown = ratio > 1 ? readPicture(doubleSizeName(m_picture)) : QPixmap();
    if (!shown.isNull())
        shown.setDevicePixelRatio(2);
    else
        shown = readPicture(m_picture);
    setPixmap(shown);
}

bool TImage::event(QEvent* event)
{
    // The window may have moved to a screen of another scale.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        loadPicture();
    return QLabel::event(event);
}
