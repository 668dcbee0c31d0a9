#include "Placement.h"

#include <algorithm>

QPoint openDialogPosition(const QRect& screen, const QSize& dialog)
{
    const int freeWidth = std::max(0, screen.width() - dialog.width());
    const int freeHeight = std::max(0, screen.height() - dialog.height());
    return {screen.x() + freeWidth / 2, screen.y() + freeHeight / 3};
}

QPoint centeredPosition(const QRect& screen, const QSize& window)
{
    const int freeWidth = std::max(0, screen.width() - window.width());
    const int freeHeight = std::max(0, screen.height() - window.height());
    return {screen.x() + freeWidth / 2, screen.y() + freeHeight / 2};
}

QPoint centeredFramePosition(const QRect& screen, const QSize& client, const QMargins& frame)
{
    return centeredPosition(screen, client.grownBy(frame));
}
