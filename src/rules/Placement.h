#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the Open dialog goes: centred across the screen, its top a third of
// the way down the height the dialog leaves free. A dialog taller or wider
// than the screen starts at the screen's top-left corner.
QPoint openDialogPosition(const QRect& screen, const QSize& dialog);

// Where a window goes to sit in the middle of the screen.
QPoint centeredPosition(const QRect& screen, const QSize& window);

// Where the frame of a window whose client area has that size goes for the
// whole window, frame and title bar included, to sit in the middle of the
// screen: the frame's top-left corner.
QPoint centeredFramePosition(const QRect& screen, const QSize& client, const QMargins& frame);
