#pragma once

class QWidget;

// Under Wayland the compositor alone places windows and makes one active
// (when the user clicks it); a program can do neither, and Qt has no window
// activation there.
bool compositorPlacesAndActivates();

// Makes window the active window, as a click on it does: where the platform
// can, asks for it and waits; under Wayland tells Qt what the compositor
// would tell it after the click. True once the window is active.
bool activate(QWidget* window);
