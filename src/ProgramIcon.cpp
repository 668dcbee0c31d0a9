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
    // The pictures are read at once, by Qt's built-in PNG reader (no image
    // format plugin is loaded to guess their kind): the program makes its icon
    // while fontconfig is still reading its configuration on another thread,
    // and the window system asks for every picture when the main window is
    // first shown.
    ProgramIconEngine()
    {
        for (const int size : {16, 32, 48, 64, 128, 256})
            m_pictures.addPixmap(readPicture(QStringLiteral(":/quendro-%1.png").arg(size)));
    }

    // Sizes are in device pixels here.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!m_pictures.availableSizes().contains(size)) {
            // Without Qt's SVG support the drawing gives nothing, and the
            // nearest picture stands in for it.
            const QPixmap drawn = drawing().pixmap(size, mode, state);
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

    // What the window system is handed with a window, and again each time
    // the window is shown (X11's _NET_WM_ICON, every picture in full): the
    // pictures for title bars and task bars, up to 64 px, a twelfth of the
    // bytes of all six, which made every showing of the Open dialog slower.
    // The desktop takes larger icons from the installed theme, and pixmap()
    // still gives the 128 and 256 px pictures to whoever asks for them.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes = m_pictures.availableSizes(mode, state);
        sizes.removeIf([](const QSize& size) { return size.width() > 64; });
        return sizes;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    // The drawing needs the SVG plugin: it is made only for a size no
    // picture fits.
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
