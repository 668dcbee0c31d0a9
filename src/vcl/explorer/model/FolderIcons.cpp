/*
 * Maps each kind of entry to an icon: a list of theme names is tried in order, then the fallback
 * set for the kind, and the result is kept in a slot indexed by the kind.
 */
#include "FolderIcons.h"

#include <QString>
#include <initializer_list>

namespace {

// The first of the theme's names it has, freedesktop's names for the kind
// first, then more general ones.
QIcon fromTheme(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull())
            return icon;
    }
    return {};
}

QIcon lookUp(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return fromTheme({"folder", "inode-directory"});
    case FileKind::LinkToFolder:
        return fromTheme({"folder-remote", "folder", "inode-directory"});
    case FileKind::LinkToFile:
    case FileKind::LinkToOther:
        return fromTheme({"emblem-symbolic-link", "inode-symlink", "text-x-generic"});
    case FileKind::BrokenLink:
        return fromTheme({"emblem-unreadable", "dialog-error", "text-x-generic"});
    case FileKind::Pipe:
        return fromTheme({"inode-fifo", "text-x-generic"});
    case FileKind::Socket:
        return fromTheme({"inode-socket", "text-x-generic"});
    case FileKind::Device:
        return fromTheme({"inode-blockdevice", "drive-harddisk", "text-x-generic"});
    case FileKind::File:
    case FileKind::Missing:
    case FileKind::Other:
        break;
    }
    return fromTheme({"text-x-generic", "unknown"});
}

} // namespace

QIcon FolderIcons::icon(FileKind kind)
{
    std::optional<QIcon>& icon = m_icons[std::size_t(kind)];
    if (!icon) {
        icon = lookUp(kind);
        // The slot is filled even when the fallback is null too, so a kind without an icon is not
        // looked up again at each call.
        if (icon->isNull())
            icon = m_fallbacks[std::size_t(kind)];
    }
    return *icon;
}

void FolderIcons::setFallback(FileKind kind, const QIcon& icon)
{
    m_fallbacks[std::size_t(kind)] = icon;
    // Without this a kind already asked for would keep its old icon. The next icon() tries the
    // theme again, which still wins over the fallback.
    m_icons[std::size_t(kind)].reset();
}
