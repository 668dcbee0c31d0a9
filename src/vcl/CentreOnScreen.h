#pragma once

class QWidget;

// Centres a window on its screen, frame and title bar included, before it is
// first shown. The frame is known only once a window manager has framed the
// window: until then the frame of another window of the program is taken
// for it (none: the window is centred by its client area), and once the
// window's own frame is known it moves to centre it, unless it has been moved
// meanwhile.
void centreOnScreen(QWidget* window);
