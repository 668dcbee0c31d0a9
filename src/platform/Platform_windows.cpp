#include "Platform.h"

#include <QFileInfo>

// Windows has the classic faces itself: nothing to read ahead or to add.
void preloadFontConfiguration() {}

void registerFonts() {}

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
