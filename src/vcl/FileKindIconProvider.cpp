#include "FileKindIconProvider.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace {
// Qt's own translations of these words live in the file dialog's context.
QString qtText(const char* text)
{
    return QCoreApplication::translate("QFileDialog", text);
}
} // namespace

// The icons and the type names are made once, here on the window's thread,
// and only shared later: the list keeps one of each per entry, and a folder
// may hold a hundred thousand.
FileKindIconProvider::FileKindIconProvider()
    : m_folder(QIcon::fromTheme(QStringLiteral("folder"), QFileIconProvider::icon(Folder))),
      m_file(QIcon::fromTheme(QStringLiteral("text-x-generic"), QFileIconProvider::icon(File))),
      m_folderLink(QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon)),
      m_fileLink(QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon)),
      m_driveType(qtText("Drive")), m_folderType(qtText("Folder")), m_fileType(qtText("File")),
      m_suffixType(qtText("%1 File")), m_shortcutType(qtText("Shortcut")),
      m_unknownType(qtText("Unknown"))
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
        return m_driveType;
    switch (fileKind(info)) {
    case FileKind::Folder:
    case FileKind::LinkToFolder:
        return m_folderType;
    case FileKind::File:
    case FileKind::LinkToFile: {
        // The suffix is what the name says of the type.
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? m_fileType : m_suffixType.arg(suffix);
    }
    case FileKind::BrokenLink:
        return m_shortcutType;
    case FileKind::Device:
        return QStringLiteral("Dispositivo");
    case FileKind::Pipe:
        return QStringLiteral("Pipe con nome");
    case FileKind::Socket:
        return QStringLiteral("Socket");
    default:
        return m_unknownType;
    }
}
