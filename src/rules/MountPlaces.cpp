#include "MountPlaces.h"

#include <QByteArrayView>
#include <QSet>
#include <QStringView>
#include <algorithm>
#include <array>
#include <optional>

namespace {
// The file systems of other machines, and of the machine hosting this one.
constexpr auto networkTypes = std::to_array<QByteArrayView>({
    "nfs",
    "nfs4",
    "cifs",
    "smb3",
    "smbfs",
    "afs",
    "ceph",
    "glusterfs",
    "lustre",
    "beegfs",
    "orangefs",
    "ncpfs",
    "davfs",
    "9p",
    "virtiofs",
    "vboxsf",
    "fuse.sshfs",
    "fuse.rclone",
    "fuse.s3fs",
    "fuse.gcsfuse",
    "fuse.curlftpfs",
    "fuse.smbnetfs",
    "fuse.davfs",
    "fuse.glusterfs",
    "fuse.ceph-fuse",
    "fuse.vmhgfs-fuse",
});

// The kernel's own file systems and the desktop's helpers: nothing the user
// keeps files on, even where mounted below /media or /mnt.
constexpr auto systemTypes = std::to_array<QByteArrayView>({
    "proc",        "sysfs",           "devtmpfs",   "devpts",   "tmpfs",      "ramfs",
    "cgroup",      "cgroup2",         "securityfs", "debugfs",  "tracefs",    "pstore",
    "bpf",         "mqueue",          "hugetlbfs",  "configfs", "fusectl",    "autofs",
    "binfmt_misc", "efivarfs",        "selinuxfs",  "nsfs",     "rpc_pipefs", "overlay",
    "fuse.portal", "fuse.gvfsd-fuse",
});

// Where the system keeps mounts of its own.
constexpr auto systemFolders = std::to_array<QStringView>({
    u"/proc",
    u"/sys",
    u"/dev",
    u"/run",
    u"/usr",
    u"/var",
    u"/boot",
    u"/etc",
    u"/snap",
});

bool isOneOf(QByteArrayView type, const auto& types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Whether the path is the folder or lies below it.
bool isAtOrBelow(QStringView path, QStringView folder)
{
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() &&
                              (folder.endsWith(u'/') || path.at(folder.size()) == u'/'));
}

bool isBelow(QStringView path, QStringView folder)
{
    return path != folder && isAtOrBelow(path, folder);
}

// A path as mountinfo writes it, its octal escapes undone. A backslash not
// followed by three octal digits is taken as it is.
QByteArray unescaped(QByteArrayView field)
{
    QByteArray plain;
    plain.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&field](qsizetype at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3) &&
            field[i + 1] <= '3') {
            plain.append(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                           (field[i + 3] - '0')));
            i += 3;
        } else {
            plain.append(field[i]);
        }
    }
    return plain;
}

bool isRemovable(const QString& mountPoint)
{
    if (isAtOrBelow(mountPoint, u"/media") || isBelow(mountPoint, u"/run/media"))
        return true;
    // /mnt itself, or a folder of it and no deeper.
    return isAtOrBelow(mountPoint, u"/mnt") && mountPoint.indexOf(u'/', 5) < 0;
}

bool isSystemFolder(const QString& mountPoint)
{
    if (isBelow(mountPoint, u"/run/media"))
        return false;
    return std::any_of(
        systemFolders.begin(), systemFolders.end(),
        [&mountPoint](QStringView folder) { return isAtOrBelow(mountPoint, folder); });
}
} // namespace

QList<Place> mountPlaces(const QByteArray& mountInfo, const QString& home)
{
    const std::optional<QString> homeFolder = cleanAbsolutePath(home);
    QSet<QString> seen;
    QList<Place> places;
    for (const QByteArray& line : wholeLines(mountInfo).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The optional fields end at a "-"; the type follows it.
        qsizetype separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        if (separator + 1 >= fields.size())
            continue;
        const QByteArray type = unescaped(fields[separator + 1]);
        const std::optional<QString> name = fileNameFromBytes(unescaped(fields[4]));
        const std::optional<QString> mountPoint = name ? cleanAbsolutePath(*name) : std::nullopt;
        if (!mountPoint || *mountPoint == QLatin1String("/") || isOneOf(type, systemTypes) ||
            (homeFolder && isAtOrBelow(*homeFolder, *mountPoint)))
            continue;
        const bool network = isOneOf(type, networkTypes) && !isSystemFolder(*mountPoint);
        if ((network || isRemovable(*mountPoint)) && !seen.contains(*mountPoint)) {
            seen.insert(*mountPoint);
            places.append({*mountPoint, placeName(*mountPoint)});
        }
    }
    return places;
}
