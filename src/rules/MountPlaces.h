#pragma once

#include "rules/Place.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The drives worth listing in the Open dialog, from the text of
// /proc/self/mountinfo (one mount a line: its ids, the folder of the file
// system it shows, the mount point, options, optional fields up to a "-",
// the file system's type, its source, more options; spaces, tabs, line ends
// and backslashes in the paths written as \040, \011, \012 and \134). Each
// is labelled by its mount point's own folder name, listed once and in the
// table's order, which is the order they were mounted in.
//
// Two kinds count:
//   - removable drives: whatever is mounted at or below /media or below
//     /run/media, where the desktop (udisks: /media/<user>/<label> on Debian
//     and Ubuntu, /run/media/<user>/<label> elsewhere) and older tools
//     (/media/usb0) mount what is plugged in, whatever its file system
//     (vfat, exfat, ext4, iso9660, fuseblk for NTFS, ...); and /mnt and its
//     folders, where by custom the user mounts a drive by hand
//     (`mount /dev/sdb1 /mnt/chiave`; WSL's Windows drives, /mnt/c). Folders
//     deeper in /mnt are left out: tools keep their own mounts there
//     (WSLg's /mnt/wslg/...).
//   - network shares and shares of the machine hosting this one, by their
//     file system's type wherever they are mounted: NFS, SMB (cifs, smb3,
//     smbfs), AFS, Ceph, GlusterFS, Lustre, BeeGFS, OrangeFS, WebDAV
//     (davfs), 9p and virtiofs (WSL's and virtual machines' shared folders),
//     VirtualBox's and VMware's shared folders, and the FUSE ones over the
//     network: sshfs, rclone, s3fs, gcsfuse, curlftpfs, smbnetfs.
// Never listed: the kernel's own file systems (proc, sysfs, tmpfs, cgroup,
// overlay, ...), autofs (a stand-in that would mount the share when asked
// about: the share itself is listed once it is mounted over it), mounts
// below the system's folders (/proc, /sys, /dev, /run, /usr, /var, /boot,
// /etc, /snap: a container's or a service's, not the user's; /run/media
// aside), the root, the home folder and any folder holding it (/home over
// NFS is the system's, and the home is listed first already). A line that
// is cut, lacks fields or whose mount point is not UTF-8 is passed over.
QList<Place> mountPlaces(const QByteArray& mountInfo, const QString& home);
