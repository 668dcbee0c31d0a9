#pragma once

#include <Qt>

class QFileInfo;

// What differs from one system to the next, behind one small interface: each
// system's answers live in a file of their own (Platform_linux.cpp,
// Platform_windows.cpp), and only one of them is built.

// Reads the system's font configuration ahead on a helper thread where the
// system has one to read (fontconfig's, which every Qt program reads before
// its first text), so that it overlaps with connecting to the display. Call
// it first thing in main(); registerFonts() waits for it.
void preloadFontConfiguration();

// Makes the classic Windows faces the forms ask for ("MS Sans Serif",
// "Times New Roman") available, from free look-alikes where the system lacks
// them, and in faces that grow with the windows where the display is scaled.
// Call it once the application object exists.
void registerFonts();

// How whoever started the program asked for its first window to be shown:
// maximised, minimised, or (no state) as the window itself says.
Qt::WindowState requestedStartState();

// Whether the Open dialog is to be given an empty file-type list rather than
// the one Qt hands the system's dialog by default ("All Files (*)"): on
// Windows, where an Open dialog given no types lists none, and on Linux,
// where GNOME's dialog and the portal's do the same.
bool openDialogWithoutTypes();

// What a directory entry is, as its metadata tells (never its content).
enum class FileKind {
    Missing,
    Folder,
    File,
    LinkToFolder,
    LinkToFile,
    LinkToOther,
    BrokenLink,
    Device,
    Pipe,
    Socket,
    Other,
};

// Tells the kind of the entry at info's path from its status and that of its
// link target, as info holds them (read when first asked for, unless info
// already holds them, as the Open dialog's entries do). Nothing is opened: a
// named pipe, a device or a file on a stalled disk would block whoever opened
// it.
FileKind fileKind(const QFileInfo& info);

#ifndef Q_OS_WIN
// The kind a status's file mode (st_mode) tells, a link's target aside: for
// whoever reads a folder's entries with the system's own calls.
FileKind fileKindOfMode(unsigned int mode);
#endif

// Whether the window system the program will start on can be reached: on
// Linux, whether one of the platforms Qt will try (those of the -platform
// argument, else of QT_QPA_PLATFORM, else Wayland where the session names a
// Wayland display and X11) finds the display it needs (DISPLAY or -display
// for X11, WAYLAND_DISPLAY or the default wayland-0 socket for Wayland).
// Platforms that need no display server (offscreen, vnc, ...) always can.
bool windowSystemReachable(int argc, const char* const* argv);
