#include "ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace {

class ProgramIconEngine : public QIconEngine
{
public:
    ProgramIconEngine() : m_drawing(QStringLiteral(":/quendro.svg"))
    {
        for (const int size : {16, 32, 48, 64, 128, 256})
            m_pictures.addFile(QStringLiteral(":/quendro-%1.png").arg(size), QSize(size, size));
    }

    // Sizes are in device pixels here.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!m_pictures.availableSizes().contains(size)) {
            // Without Qt's SVG support the drawing gives nothing, and the
            // nearest picture stands in for it.
            const QPixmap drawn = m_drawing.pixmap(size, mode, state);
            if (drawn.size() == size)
                return drawn;
        }
        return m_pictures.pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device()->devicePixelRatio();
        QPixmap shown = pixmap(rect.size() * scale, mode, state);
        shown.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, shown);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_pictures.availableSizes(mode, state);
    }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    QIcon m_pictures;
    QIcon m_drawing;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}
