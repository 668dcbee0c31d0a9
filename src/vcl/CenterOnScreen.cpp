#include "CenterOnScreen.h"

#include "rules/Placement.h"

#include <QApplication>
#include <QEvent>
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

QPoint topLeft(const QMargins& frame)
{
    return {frame.left(), frame.top()};
}

// Where the client area goes for the window to sit centred with that frame.
QPoint centeredClient(const QWidget* window, const QMargins& frame)
{
    const QRect screen = window->screen()->availableGeometry();
    return centeredFramePosition(screen, window->size(), frame) + topLeft(frame);
}

// Puts the window's client area there (QWidget::move() would place the frame
// as far as the widget has learnt it, which may lag behind the window's).
void moveClientTo(QWidget* window, const QPoint& client)
{
    window->setGeometry(QRect(client, window->size()));
}

// Watches a window placed with a frame it could only guess, until its own
// frame is known.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget* window, const QPoint& client, const QMargins& guess)
        : QObject(window), m_window(window), m_client(client), m_guess(guess)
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
        if (frame.isNull() || !m_window->screen())
            return;
        // Moved by nobody but us: the client area is where it was put.
        if (m_window->geometry().topLeft() == m_client && frame != m_guess)
            moveClientTo(m_window, centeredClient(m_window, frame));
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QPoint m_client;
    QMargins m_guess;
};
} // namespace

void centerOnScreen(QWidget* window)
{
    if (!window->screen())
        return;
    // Where the system knows a window's frame once it exists, it is known now.
    window->winId();
    const QMargins own = frameOf(window);
    const QMargins frame = own.isNull() ? likelyFrame(window) : own;
    const QPoint client = centeredClient(window, frame);
    moveClientTo(window, client);
    if (own.isNull())
        new FrameWatch(window, client, frame);
}
