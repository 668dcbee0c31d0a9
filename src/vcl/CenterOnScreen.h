#pragma once

class QWidget;

// Centres a window on its screen, frame and title bar included, before it is
// first shown. Windows knows a window's frame as soon as the window exists;
// an X11 window manager frames a window only when it maps it. Until then the
// frame of another window of the program that shows framed is taken for it
// (none: the window is centred by its client area), and once the window's own
// frame is known it moves to centre it, unless it has been moved meanwhile.
void centerOnScreen(QWidget* window);
