#pragma once

class QWidget;

// Qt 6.4's Wayland client destroys a window's pending frame callback when the
// window is hidden, on the window's thread, while the thread that receives
// frame events may be destroying the same callback as it arrives: the
// program then aborts inside libwayland (wl_proxy_unref). Before a window of
// the program closes under Wayland, its painting is held and it waits (at
// most briefly, nothing but timers answered meanwhile) until Qt says its
// last frame has been shown, so that no frame callback of its is on its way
// as it hides. Elsewhere it returns at once.
void settleFrames(QWidget* window);

// Hides a window still showing, after its last frame was shown
// (settleFrames), rather than leaving it to be hidden as it is destroyed.
void hideSettled(QWidget* window);
