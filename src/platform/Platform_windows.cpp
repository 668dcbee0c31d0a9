#include "Platform.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <windows.h>

// Windows has the classic faces itself: nothing to read ahead, and no font
// configuration of its own to read.
void preloadFontConfiguration() {}

// Where a face is missing all the same (a new prefix of Debian's Wine has
// neither, only the host's faces), Qt would fall back to the first family
// it knows in alphabetical order, which under Wine is "DejaVu Math TeX
// Gyre": a math face whose line is over four times its size (55 pixels at
// the fields' 13), more than a field holds, and the fields showed no text at
// all. The classic faces' twins come first instead, then the faces every
// Debian has (DejaVu Sans before Liberation Sans, whose capital I Wine's GDI
// draws with no ink at 11 pixels). Qt turns to them only when the face asked
// for is not there.
//
// "MS Sans Serif" is a bitmap face, made for one scale: its strikes are the
// system's pixels, and Qt, which lays out in pixels of 100 % and draws them
// scaled, took the 125 % strike for a size of 100 % (the 8-point text came
// out at 10 points and was then scaled again, "Percorso completo" 140 pixels
// wide in place of 110). On a scaled display the forms' text is drawn in an
// outline face instead: "MS Sans Serif"'s own outline twin, "Microsoft Sans
// Serif" (Tahoma under Wine), which has its widths at 8 points and grows
// with the windows. The scale is the primary screen's at start, where the
// windows open.
void registerFonts()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {
                                   QStringLiteral("Microsoft Sans Serif"),
                                   QStringLiteral("Tahoma"),
                                   QStringLiteral("Arial"),
                                   QStringLiteral("DejaVu Sans"),
                                   QStringLiteral("Liberation Sans"),
                               });
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->devicePixelRatio() != 1.0) {
        QFont font = QGuiApplication::font();
        font.setStyleStrategy(QFont::ForceOutline);
        QGuiApplication::setFont(font);
    }
}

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

bool openDialogWithoutTypes()
{
    return true;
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
