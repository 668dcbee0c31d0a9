#include "SettledFrames.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long a compositor may take to show a frame before the window closes
// anyway: several of its refreshes, short enough not to be felt.
constexpr int mostWaitMs = 200;

// Ends the wait at the window's next update request, which Qt delivers once
// the frame callback of its last frame has been handled (or at once when
// none is pending), and keeps it from painting another frame.
class FrameShown : public QObject
{
public:
    explicit FrameShown(QEventLoop& loop) : m_loop(loop) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        m_loop.quit();
        return true;
    }

private:
    QEventLoop& m_loop;
};

} // namespace

void settleFrames(QWidget* window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !handle->isExposed())
        return;
    const bool updates = window->updatesEnabled();
    window->setUpdatesEnabled(false);
    QEventLoop loop;
    FrameShown shown(loop);
    handle->installEventFilter(&shown);
    QTimer::singleShot(mostWaitMs, &loop, &QEventLoop::quit);
    handle->requestUpdate();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Qt's frame thread posts that update while it still holds the window's
    // frame lock, and wakes that lock's waiters after: a window hidden and
    // destroyed meanwhile takes a locked mutex with it, and the frame thread
    // then wakes a condition no longer there. Asking for one more update takes
    // the same lock on this thread, so it returns once the frame thread has
    // let go of the window. (That update comes to the window hidden, which
    // paints nothing.)
    handle->requestUpdate();
    handle->removeEventFilter(&shown);
    window->setUpdatesEnabled(updates);
}

void hideSettled(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    settleFrames(window);
    window->hide();
}
