#include "ProgramIcon.h"

#include "Image.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace {

class ProgramIconEngine : public QIconEngine
{
public:
    // Sizes are in device pixels here.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!pictureSizes().contains(size)) {
            // Without Qt's SVG support the drawing gives nothing, and the
            // nearest picture stands in for it.
            const QPixmap drawn = drawing().pixmap(size, mode, state);
            if (drawn.size() == size)
                return drawn;
        }
        return pictures().pixmap(size, mode, state);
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
        return mode == QIcon::Normal && state == QIcon::Off ? pictureSizes() : QList<QSize>();
    }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    static QList<QSize> pictureSizes()
    {
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }

    // Nothing is read before a picture is asked for: the program's start-up
    // only sets the icon. The pictures are read by Qt's built-in PNG reader
    // (no image format plugin is loaded to guess their kind), and the drawing,
    // which needs the SVG plugin, only for a size no picture fits.
    QIcon& pictures()
    {
        if (m_pictures.isNull())
            for (const QSize& size : pictureSizes())
                m_pictures.addPixmap(
                    readPicture(QStringLiteral(":/quendro-%1.png").arg(size.width())));
        return m_pictures;
    }

    QIcon& drawing()
    {
        if (m_drawing.isNull())
            m_drawing = QIcon(QStringLiteral(":/quendro.svg"));
        return m_drawing;
    }

    QIcon m_pictures;
    QIcon m_drawing;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}
