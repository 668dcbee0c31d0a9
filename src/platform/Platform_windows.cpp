#include "Platform.h"

#include <QFileInfo>

#include <windows.h>

// Windows has the classic faces itself: nothing to read ahead or to add, and
// no font configuration of its own to read.
void preloadFontConfiguration() {}

void registerFonts() {}

// What the launcher put in the start-up information: `start /max`, a
// shortcut set to "Maximised", and the like.
Qt::WindowState requestedStartState()
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return Qt::WindowNoState;
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
        return Qt::WindowMaximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return Qt::WindowMinimized;
    default:
        return Qt::WindowNoState;
    }
}

// The kinds Windows tells apart, from the entry's attributes; nothing opened.
FileKind fileKind(const QFileInfo& info)
{
    const QFileInfo entry(info.absoluteFilePath());
    if (entry.isSymLink()) {
        if (!entry.exists())
            return FileKind::BrokenLink;
        return entry.isDir()    ? FileKind::LinkToFolder
               : entry.isFile() ? FileKind::LinkToFile
                                : FileKind::LinkToOther;
    }
    if (!entry.exists())
        return FileKind::Missing;
    return entry.isDir() ? FileKind::Folder : entry.isFile() ? FileKind::File : FileKind::Other;
}

// Windows always has its window system.
bool windowSystemReachable(int, const char* const*)
{
    return true;
}
