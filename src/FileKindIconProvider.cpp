#include "FileKindIconProvider.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStyle>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
#ifdef Q_OS_UNIX
FileKind kindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISREG(mode))
        return FileKind::File;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}
#endif

// Qt's own translations of these words live in the file dialog's context.
QString qtText(const char* text)
{
    return QCoreApplication::translate("QFileDialog", text);
}
} // namespace

#ifdef Q_OS_UNIX
FileKind fileKind(const QFileInfo& info)
{
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    struct stat entry = {};
    if (::lstat(path.constData(), &entry) != 0)
        return FileKind::Missing;
    if (!S_ISLNK(entry.st_mode))
        return kindOfMode(entry.st_mode);
    struct stat target = {};
    if (::stat(path.constData(), &target) != 0)
        return FileKind::BrokenLink;
    switch (kindOfMode(target.st_mode)) {
    case FileKind::Folder:
        return FileKind::LinkToFolder;
    case FileKind::File:
        return FileKind::LinkToFile;
    default:
        return FileKind::LinkToOther;
    }
}
#else
// Without POSIX status, the kinds Qt can tell apart; still nothing opened.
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
#endif

// The icons are made once, here on the window's thread, and only shared later.
FileKindIconProvider::FileKindIconProvider()
    : m_folder(QIcon::fromTheme(QStringLiteral("folder"), QFileIconProvider::icon(Folder))),
      m_file(QIcon::fromTheme(QStringLiteral("text-x-generic"), QFileIconProvider::icon(File))),
      m_folderLink(QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon)),
      m_fileLink(QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon))
{}

QIcon FileKindIconProvider::icon(IconType type) const
{
    switch (type) {
    case Folder:
        return m_folder;
    case File:
        return m_file;
    default:
        return QFileIconProvider::icon(type);
    }
}

QIcon FileKindIconProvider::icon(const QFileInfo& info) const
{
    switch (fileKind(info)) {
    case FileKind::Folder:
        return m_folder;
    case FileKind::LinkToFolder:
        return m_folderLink;
    case FileKind::LinkToFile:
    case FileKind::LinkToOther:
    case FileKind::BrokenLink:
        return m_fileLink;
    default:
        return m_file;
    }
}

QString FileKindIconProvider::type(const QFileInfo& info) const
{
    if (info.isRoot())
        return qtText("Drive");
    switch (fileKind(info)) {
    case FileKind::Folder:
    case FileKind::LinkToFolder:
        return qtText("Folder");
    case FileKind::File:
    case FileKind::LinkToFile:
        // The suffix is what the name says of the type.
        return info.suffix().isEmpty() ? qtText("File") : qtText("%1 File").arg(info.suffix());
    case FileKind::BrokenLink:
        return qtText("Shortcut");
    case FileKind::Device:
        return QStringLiteral("Dispositivo");
    case FileKind::Pipe:
        return QStringLiteral("Pipe con nome");
    case FileKind::Socket:
        return QStringLiteral("Socket");
    default:
        return qtText("Unknown");
    }
}
