#include "ProgramIcon.h"

#include "vcl/Picture.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <array>

namespace {

class ProgramIconEngine : public QIconEngine
{
public:
    // The pictures the window system is handed (below) are read at once, by
    // Qt's built-in PNG reader (no image format plugin is loaded to guess
    // their kind): the program makes its icon while fontconfig is still busy
    // on another thread, and they are all asked for when the main window is
    // first shown. The larger ones are read when someone asks for them.
    ProgramIconEngine()
    {
        for (const int size : handedSizes)
            m_pictures.addPixmap(picture(size));
    }

    // Sizes are in device pixels here.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (isPictureSize(size))
            return (size.width() > handedSizes.back() ? allPictures() : m_pictures)
                .pixmap(size, mode, state);
        // Without Qt's SVG support the drawing gives nothing, and the nearest
        // picture stands in for it.
        QPixmap drawn = drawing().pixmap(size, mode, state);
        if (drawn.size() == size)
            return drawn;
        return allPictures().pixmap(size, mode, state);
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
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : handedSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    static constexpr std::array handedSizes{16, 32, 48, 64};
    static constexpr std::array largeSizes{128, 256};

    static bool isPictureSize(const QSize& size)
    {
        const auto among = [&size](const auto& sizes) {
            return std::ranges::find(sizes, size.width()) != sizes.end();
        };
        return size.width() == size.height() && (among(handedSizes) || among(largeSizes));
    }

    static QPixmap picture(int size)
    {
        return readPicture(QStringLiteral(":/quendro-%1.png").arg(size));
    }

    QIcon& allPictures()
    {
        if (!m_largeRead) {
            for (const int size : largeSizes)
                m_pictures.addPixmap(picture(size));
            m_largeRead = true;
        }
        return m_pictures;
    }

    // The drawing needs the SVG plugin: it is made only for a size no
    // picture fits.
    QIcon& drawing()
    {
        if (m_drawing.isNull())
            m_drawing = QIcon(QStringLiteral(":/quendro.svg"));
        return m_drawing;
    }

    QIcon m_pictures;
    bool m_largeRead = false;
    QIcon m_drawing;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}
