/*
 * Builds a FolderEntry for one name, looked up relative to an open folder descriptor, following a
 * link only to learn about its target.
 */
#include "EntryStatus.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

qint64 millisecondsOf(const timespec& time)
{
    // Fractions of a millisecond are dropped: 2 s and 1999999 ns give 2001.
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

} // namespace

std::optional<FolderEntry> readEntry(int folder, const char* name)
{
    struct stat status = {};
    // The link itself is examined first, and no automount is triggered; a name deleted meanwhile
    // gives nullopt.
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return std::nullopt;
    FileKind kind = fileKindOfMode(status.st_mode);
    if (S_ISLNK(status.st_mode)) {
        struct stat target = {};
        // Any failure counts as broken, a loop or a denied path included; the link's own size and
        // time then stay.
        if (::fstatat(folder, name, &target, AT_NO_AUTOMOUNT) != 0) {
            kind = FileKind::BrokenLink;
        } else {
            const FileKind targetKind = fileKindOfMode(target.st_mode);
            kind = targetKind == FileKind::Folder ? FileKind::LinkToFolder
                   : targetKind == FileKind::File ? FileKind::LinkToFile
                                                  : FileKind::LinkToOther;
            status.st_size = target.st_size;
            status.st_mtim = target.st_mtim;
        }
    }
    return FolderEntry::make(QByteArray(name), kind, qint64(status.st_size),
                             millisecondsOf(status.st_mtim));
}
