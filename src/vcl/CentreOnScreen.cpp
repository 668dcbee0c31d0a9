#include "CentreOnScreen.h"

#include "rules/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->handle() ? handle->frameMargins() : QMargins();
}

// The frame of a window of the program that shows framed already.
QMargins likelyFrame(const QWidget* window)
{
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible())
            if (const QMargins frame = frameOf(other); !frame.isNull())
                return frame;
    return {};
}

QPoint centredFrame(const QWidget* window, const QMargins& frame)
{
    const QScreen* screen = window->screen();
    return centredFramePosition(screen->availableGeometry(), window->size(), frame);
}

// Watches a window placed with a frame it could only guess, until its own
// frame is known.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget* window, const QPoint& frameAt, const QMargins& guess)
        : QObject(window), m_window(window), m_frameAt(frameAt), m_guess(guess)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::WindowActivate:
            check();
            break;
        case QEvent::Hide:
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check()
    {
        const QMargins frame = frameOf(m_window);
        if (frame.isNull())
            return;
        // Where the window manager put it: the frame where it was asked for
        // (the window had no native window yet), or the client area there.
        const bool unmoved =
            m_window->pos() == m_frameAt ||
            m_window->geometry().topLeft() == m_frameAt + QPoint(m_guess.left(), m_guess.top());
        if (unmoved && frame != m_guess)
            m_window->move(centredFrame(m_window, frame));
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QPoint m_frameAt;
    QMargins m_guess;
};
} // namespace

void centreOnScreen(QWidget* window)
{
    if (!window->screen())
        return;
    const QMargins own = frameOf(window);
    const QMargins guess = own.isNull() ? likelyFrame(window) : own;
    const QPoint frameAt = centredFrame(window, guess);
    window->move(frameAt);
    if (own.isNull())
        new FrameWatch(window, frameAt, guess);
}
