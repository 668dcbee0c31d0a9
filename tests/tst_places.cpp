#include "rules/Bookmarks.h"
#include "rules/MountPlaces.h"
#include "rules/Place.h"
#include "rules/SidebarPlaces.h"
#include "rules/UserDirs.h"

#include <QRandomGenerator>
#include <QTest>

// The places of the program's own Open dialog, read from the files as the
// desktops write them. A place is written "path = label" in the tables, a
// user folder with its kind before it.
class TestPlaces : public QObject
{
    Q_OBJECT

private slots:
    void userFolders_data();
    void userFolders();
    void gtkBookmarks_data();
    void gtkBookmarks();
    void kdePlaces_data();
    void kdePlaces();
    void mountPlaces_data();
    void mountPlaces();
    void wholeLines_data();
    void wholeLines();
    void cutAtTheLimit_data();
    void cutAtTheLimit();
    void unreadable_data();
    void unreadable();
    void openDialogPlaces_data();
    void openDialogPlaces();
};

namespace {
const QString home = QStringLiteral("/home/utente");

enum class Parser { UserDirs, Gtk, Kde, Mounts };

QStringList shown(const QList<Place>& places)
{
    QStringList lines;
    for (const Place& place : places)
        lines.append(place.path + QLatin1String(" = ") + place.label);
    return lines;
}

QString kindName(UserFolderKind kind)
{
    switch (kind) {
    case UserFolderKind::Desktop:
        return QStringLiteral("desktop");
    case UserFolderKind::Documents:
        return QStringLiteral("documents");
    case UserFolderKind::Downloads:
        return QStringLiteral("downloads");
    case UserFolderKind::Music:
        return QStringLiteral("music");
    case UserFolderKind::Pictures:
        return QStringLiteral("pictures");
    case UserFolderKind::Videos:
        return QStringLiteral("videos");
    case UserFolderKind::Templates:
        return QStringLiteral("templates");
    case UserFolderKind::PublicShare:
        return QStringLiteral("public share");
    }
    return {};
}

QStringList shown(const QList<UserFolder>& folders)
{
    QStringList lines;
    for (const UserFolder& folder : folders)
        lines.append(kindName(folder.kind) + QLatin1Char(' ') + shown({folder.place}).constFirst());
    return lines;
}

QStringList parsed(Parser parser, const QByteArray& bytes)
{
    switch (parser) {
    case Parser::UserDirs:
        return shown(userFolders(bytes, home));
    case Parser::Gtk:
        return shown(gtkBookmarks(bytes, home));
    case Parser::Kde:
        return shown(kdePlaces(bytes, home));
    case Parser::Mounts:
        return shown(mountPlaces(bytes, home));
    }
    return {};
}

// The file xdg-user-dirs-update writes for an Italian user, in its order.
const QByteArray italianUserDirs = R"(# This file is written by xdg-user-dirs-update
# If you want to change or add directories, just edit the line you're
# interested in. All local changes will be retained on the next run.
# Format is XDG_xxx_DIR="$HOME/yyy", where yyy is a shell-escaped
# homedir-relative path, or XDG_xxx_DIR="/yyy", where /yyy is an
# absolute path. No other format is supported.
#
XDG_DESKTOP_DIR="$HOME/Scrivania"
XDG_DOWNLOAD_DIR="$HOME/Scaricati"
XDG_TEMPLATES_DIR="$HOME/Modelli"
XDG_PUBLICSHARE_DIR="$HOME/Pubblici"
XDG_DOCUMENTS_DIR="$HOME/Documenti"
XDG_MUSIC_DIR="$HOME/Musica"
XDG_PICTURES_DIR="$HOME/Immagini"
XDG_VIDEOS_DIR="$HOME/Video"
)";

// A KDE user's user-places.xbel: KDE's own places, then the user's.
const QByteArray kdeUserPlaces = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel>
<xbel xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:kdepriv="http://www.kde.org/kdepriv" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
 <info>
  <metadata owner="http://www.kde.org">
   <kde_places_version>4</kde_places_version>
   <GroupState-Places-IsHidden>false</GroupState-Places-IsHidden>
   <GroupState-Remote-IsHidden>false</GroupState-Remote-IsHidden>
   <withRecentlyUsed>true</withRecentlyUsed>
  </metadata>
 </info>
 <bookmark href="file:///home/utente">
  <title>Home</title>
  <info>
   <metadata owner="http://freedesktop.org">
    <bookmark:icon name="user-home"/>
   </metadata>
   <metadata owner="http://www.kde.org">
    <ID>1713000000/0</ID>
    <isSystemItem>true</isSystemItem>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="file:///home/utente/Desktop">
  <title>Desktop</title>
  <info>
   <metadata owner="http://www.kde.org">
    <ID>1713000000/1</ID>
    <isSystemItem>true</isSystemItem>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="remote:/">
  <title>Network</title>
  <info>
   <metadata owner="http://www.kde.org">
    <ID>1713000000/2</ID>
    <isSystemItem>true</isSystemItem>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="trash:/">
  <title>Trash</title>
  <info>
   <metadata owner="http://www.kde.org">
    <ID>1713000000/3</ID>
    <isSystemItem>true</isSystemItem>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="file:///home/utente/Progetti">
  <title>Progetti di lavoro</title>
  <info>
   <metadata owner="http://freedesktop.org">
    <bookmark:icon name="folder-development"/>
   </metadata>
   <metadata owner="http://www.kde.org">
    <ID>1713000100/4</ID>
    <IsHidden>false</IsHidden>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="file:///home/utente/Vecchi">
  <title>Vecchi</title>
  <info>
   <metadata owner="http://www.kde.org">
    <ID>1713000100/5</ID>
    <IsHidden>true</IsHidden>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="sftp://utente@example.org/srv/sito">
  <title>Sito</title>
 </bookmark>
 <separator>
  <info>
   <metadata owner="http://www.kde.org">
    <UDI>/org/freedesktop/UDisks2/block_devices/sdb1</UDI>
   </metadata>
  </info>
 </separator>
 <bookmark href="file:///run/media/utente/CHIAVETTA">
  <title>CHIAVETTA</title>
  <info>
   <metadata owner="http://www.kde.org">
    <UDI>/org/freedesktop/UDisks2/block_devices/sdc1</UDI>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="file:///home/utente/Giochi">
  <title>Giochi</title>
  <info>
   <metadata owner="http://www.kde.org">
    <OnlyInApp>dolphin</OnlyInApp>
   </metadata>
  </info>
 </bookmark>
 <bookmark href="file:///home/utente/Foto%20di%20famiglia%20%C3%A8">
  <title>Foto &amp; ricordi</title>
 </bookmark>
 <bookmark href="file:///srv/archivio/">
  <title></title>
 </bookmark>
 <bookmark href="file:///">
  <title>Radice</title>
 </bookmark>
 <bookmark href="file:///home/utente/Progetti/">
  <title>Ancora Progetti</title>
 </bookmark>
</xbel>
)";

// A desktop machine's mount table with a USB stick, an NFS share, an sshfs
// mount and a Samba share; the system's own mounts around them.
const QByteArray desktopMounts =
    "22 28 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
    "23 28 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "24 28 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev "
    "rw,size=8123456k,nr_inodes=2030864,mode=755\n"
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
    "30 28 0:26 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs "
    "rw,size=1631236k,mode=755\n"
    "33 22 0:28 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n"
    "45 28 259:3 / /home rw,relatime shared:29 - ext4 /dev/nvme0n1p3 rw\n"
    "47 28 7:1 / /snap/core22/1380 ro,nodev,relatime shared:31 - squashfs /dev/loop1 ro\n"
    "98 28 0:40 / /var/lib/docker/overlay2/3f1c/merged rw,relatime - overlay overlay "
    "rw,lowerdir=/var/lib/docker/overlay2/l/A:/var/lib/docker/overlay2/l/B\n"
    "120 30 0:45 / /run/user/1000 rw,nosuid,nodev,relatime shared:300 - tmpfs tmpfs "
    "rw,size=1631232k,mode=700,uid=1000,gid=1000\n"
    "130 120 0:47 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:310 - fuse.gvfsd-fuse "
    "gvfsd-fuse rw,user_id=1000,group_id=1000\n"
    "140 120 0:48 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:320 - fuse.portal portal "
    "rw,user_id=1000,group_id=1000\n"
    "200 28 8:17 / /run/media/utente/CHIAVETTA rw,nosuid,nodev,relatime shared:400 - vfat "
    "/dev/sdb1 rw,fmask=0022,dmask=0022,codepage=437,iocharset=ascii,shortname=mixed,utf8\n"
    "202 28 0:50 / /mnt/nas rw,relatime shared:420 - nfs4 nas.example.org:/export/casa "
    "rw,vers=4.2,rsize=1048576,wsize=1048576,hard,proto=tcp,sec=sys\n"
    "203 45 0:51 / /home/utente/remoto rw,nosuid,nodev,relatime shared:430 - fuse.sshfs "
    "utente@example.org:/home/utente rw,user_id=1000,group_id=1000\n"
    "204 28 0:52 / /srv/condivisa rw,relatime shared:440 - cifs //example.org/condivisa "
    "rw,vers=3.1.1,cache=strict,username=utente\n";

// A file longer than the limit: its head, lines of filler, then the last
// line that the limit leaves whole and the line it cuts in the middle. Blank
// lines, which each of the files may have, make up the difference.
QByteArray filledToTheLimit(const QByteArray& head, const QByteArray& filler,
                            const QByteArray& lastWhole, const QByteArray& cut)
{
    const qsizetype lastWholeEnd = placeFileLimit - cut.size() / 2;
    QByteArray bytes = head;
    while (bytes.size() + filler.size() + lastWhole.size() <= lastWholeEnd)
        bytes += filler;
    bytes += QByteArray(lastWholeEnd - lastWhole.size() - bytes.size(), '\n');
    return bytes + lastWhole + cut;
}
} // namespace

void TestPlaces::userFolders_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("as xdg-user-dirs writes it, listed in the dialog's order")
        << italianUserDirs << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                                          "documents /home/utente/Documenti = Documenti",
                                          "downloads /home/utente/Scaricati = Scaricati",
                                          "music /home/utente/Musica = Musica",
                                          "pictures /home/utente/Immagini = Immagini",
                                          "videos /home/utente/Video = Video",
                                          "templates /home/utente/Modelli = Modelli",
                                          "public share /home/utente/Pubblici = Pubblici"};
    QTest::newRow("a folder set to the home folder is off")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"
                      "XDG_TEMPLATES_DIR=\"$HOME\"\n"
                      "XDG_PUBLICSHARE_DIR=\"/home/utente/.\"\n")
        << QStringList{"downloads /home/utente/Scaricati = Scaricati"};
    QTest::newRow("absolute paths, cleaned")
        << QByteArray("XDG_MUSIC_DIR=\"/srv/musica/\"\n"
                      "XDG_VIDEOS_DIR=\"/dati/tmp/../video\"\n"
                      "XDG_PICTURES_DIR=\"$HOME/Immagini//2024/..\"\n")
        << QStringList{"music /srv/musica = musica", "pictures /home/utente/Immagini = Immagini",
                       "videos /dati/video = video"};
    QTest::newRow("backslash escapes in quotes, names beyond ASCII")
        << QByteArray(R"(XDG_DOCUMENTS_DIR="$HOME/Documenti \"vari\""
XDG_DOWNLOAD_DIR="$HOME/Costi \$ e \`conti\`"
XDG_MUSIC_DIR="$HOME/Musica è più")"
                      "\n")
        << QStringList{R"(documents /home/utente/Documenti "vari" = Documenti "vari")",
                       "downloads /home/utente/Costi $ e `conti` = Costi $ e `conti`",
                       QStringLiteral("music /home/utente/Musica è più = Musica è più")};
#ifndef Q_OS_WIN
    // A backslash is a separator to Qt on Windows, an ordinary character here.
    QTest::newRow("an escaped backslash")
        << QByteArray(R"(XDG_VIDEOS_DIR="$HOME/Video\\Film")")
        << QStringList{R"(videos /home/utente/Video\Film = Video\Film)"};
#endif
    QTest::newRow("relative values and $HOME not followed by a separator")
        << QByteArray("XDG_MUSIC_DIR=\"Musica\"\n"
                      "XDG_PICTURES_DIR=\"$HOMEImmagini\"\n"
                      "XDG_VIDEOS_DIR=\"~/Video\"\n"
                      "XDG_DESKTOP_DIR=\"\"\n")
        << QStringList{};
    QTest::newRow("the later line that can be read counts")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                      "XDG_MUSIC_DIR=\"$HOME/Musica\"\n"
                      "XDG_MUSIC_DIR=\"Altrove\"\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                       "music /home/utente/Musica = Musica"};
    QTest::newRow("comments, other names and other variables")
        << QByteArray("# XDG_MUSIC_DIR=\"$HOME/Musica\"\n"
                      "XDG_FOTO_DIR=\"$HOME/Foto\"\n"
                      "XDG_DIR=\"$HOME/x\"\n"
                      "XDG_DESKTOP=\"$HOME/Scrivania\"\n"
                      "PATH=\"/usr/bin\"\n"
                      "XDG_DOCUMENTS_DIR\n"
                      "\n"
                      "  XDG_VIDEOS_DIR = \"$HOME/Video\"  \n")
        << QStringList{"videos /home/utente/Video = Video"};
    QTest::newRow("unended quotes and a last lone backslash")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Scrivania\n"
                      "XDG_MUSIC_DIR=\"$HOME/Musica\\\n"
                      "XDG_VIDEOS_DIR=\"$HOME/Video\"\n")
        << QStringList{"videos /home/utente/Video = Video"};
    QTest::newRow("unquoted, as a shell reads it")
        << QByteArray("XDG_DESKTOP_DIR=$HOME/Scrivania\nXDG_MUSIC_DIR=/srv/Musica\\ condivisa\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                       "music /srv/Musica condivisa = Musica condivisa"};
    QTest::newRow("Windows line ends")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\r\nXDG_MUSIC_DIR=\"$HOME/Musica\"\r\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                       "music /home/utente/Musica = Musica"};
    QTest::newRow("a line not in UTF-8 goes, the others stay")
        << QByteArray("XDG_MUSIC_DIR=\"$HOME/Musica \xe8\"\nXDG_VIDEOS_DIR=\"$HOME/Video\"\n")
        << QStringList{"videos /home/utente/Video = Video"};
    QTest::newRow("a NUL in a path") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Mu") + '\0' + "sica\"\n"
                                     << QStringList{};
}

void TestPlaces::userFolders()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(::userFolders(userDirs, home)), expected);
}

void TestPlaces::gtkBookmarks_data()
{
    QTest::addColumn<QByteArray>("bookmarks");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("GNOME Files' bookmarks")
        << QByteArray("file:///home/utente/Progetti\n"
                      "file:///home/utente/Documenti/Fatture%202024 Fatture\n"
                      "file:///home/utente/M%C3%BAsica%20%C3%A8%20%23uno\n"
                      "file:///srv/dati Dati di lavoro è più\n"
                      "sftp://utente@example.org/home/utente Server\n"
                      "smb://example.org/condivisa/\n"
                      "dav://example.org/webdav Calendario\n"
                      "trash:///\n"
                      "recent:///\n")
        << QStringList{"/home/utente/Progetti = Progetti",
                       "/home/utente/Documenti/Fatture 2024 = Fatture",
                       QStringLiteral("/home/utente/Música è #uno = Música è #uno"),
                       QStringLiteral("/srv/dati = Dati di lavoro è più")};
    QTest::newRow("the home folder, the root and a second bookmark of a folder go")
        << QByteArray("file:///home/utente Casa\n"
                      "file:///home/utente/ Casa\n"
                      "file:/// Tutto\n"
                      "file:///srv/dati/ Dati\n"
                      "file:///srv/x/../dati Ancora dati\n")
        << QStringList{"/srv/dati = Dati"};
    QTest::newRow("this machine by its name, another machine's path")
        << QByteArray("file://localhost/srv/locale\n"
                      "FILE:///srv/maiuscolo\n"
                      "file://example.org/srv/altrove\n"
                      "file:Progetti\n"
                      "file://\n"
                      "/srv/senza-schema\n")
        << QStringList{"/srv/locale = locale", "/srv/maiuscolo = maiuscolo"};
    QTest::newRow("broken escapes and paths not in UTF-8")
        << QByteArray("file:///srv/a%G1\n"
                      "file:///srv/b%2Fc\n"
                      "file:///srv/d%E\n"
                      "file:///srv/Musica%20%E8\n"
                      "file:///srv/nul%00\n"
                      "file:///srv/buona%20%C3%A8\n")
        << QStringList{QStringLiteral("/srv/buona è = buona è")};
    QTest::newRow("a label not in UTF-8 gives way to the folder's name")
        << QByteArray("file:///srv/dati Dati \xe8\n") << QStringList{"/srv/dati = dati"};
    QTest::newRow("blank lines, spaces and Windows line ends")
        << QByteArray("\n   \nfile:///srv/uno  Uno \r\nfile:///srv/due\r\n\n")
        << QStringList{"/srv/uno = Uno", "/srv/due = due"};
}

void TestPlaces::gtkBookmarks()
{
    QFETCH(QByteArray, bookmarks);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(::gtkBookmarks(bookmarks, home)), expected);
}

void TestPlaces::kdePlaces_data()
{
    QTest::addColumn<QByteArray>("xbel");
    QTest::addColumn<QStringList>("expected");

    const QStringList kdeKept = {"/home/utente/Progetti = Progetti di lavoro",
                                 QStringLiteral("/home/utente/Foto di famiglia è = Foto & ricordi"),
                                 "/srv/archivio = archivio"};
    QTest::newRow("the user's places, none of KDE's own, hidden, devices or one application's")
        << kdeUserPlaces << kdeKept;

    const qsizetype archive = kdeUserPlaces.indexOf("<bookmark href=\"file:///srv/archivio/\">");
    QTest::newRow("a file that breaks off in a bookmark keeps those before it")
        << kdeUserPlaces.left(archive + 40) << kdeKept.first(2);
    QTest::newRow("a file that breaks off in a tag")
        << kdeUserPlaces.left(kdeUserPlaces.indexOf("<title>Foto") + 4) << kdeKept.first(1);
    QByteArray mismatched = kdeUserPlaces;
    mismatched.replace("<title>Foto &amp; ricordi</title>", "<title>Foto & ricordi</titolo>");
    QTest::newRow("a file not well formed keeps what came whole before the fault")
        << mismatched << kdeKept.first(1);
    QTest::newRow("an encoding other than UTF-8, as declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<xbel>"
                      "<bookmark href=\"file:///srv/citt%C3%A0\"><title>Citt\xe0</title></bookmark>"
                      "</xbel>\n")
        << QStringList{QStringLiteral("/srv/città = Città")};
    QTest::newRow("another kind of document") << QByteArray(R"(<?xml version="1.0"?>
<html><bookmark href="file:///srv/dati"><title>Dati</title></bookmark></html>
)") << QStringList{};
    QTest::newRow("bookmarks in folders are not KDE's places")
        << QByteArray(R"(<xbel><folder><title>Lavoro</title>
<bookmark href="file:///srv/dati"><title>Dati</title></bookmark></folder>
<bookmark href="file:///srv/altro"><title>Altro</title></bookmark></xbel>)")
        << QStringList{"/srv/altro = Altro"};
}

void TestPlaces::kdePlaces()
{
    QFETCH(QByteArray, xbel);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(::kdePlaces(xbel, home)), expected);
}

void TestPlaces::mountPlaces_data()
{
    QTest::addColumn<QByteArray>("mountInfo");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a desktop machine: a USB stick, NFS, sshfs and Samba")
        << desktopMounts
        << QStringList{"/run/media/utente/CHIAVETTA = CHIAVETTA", "/mnt/nas = nas",
                       "/home/utente/remoto = remoto", "/srv/condivisa = condivisa"};
    QTest::newRow("octal escapes in mount points")
        << QByteArray("201 28 8:33 / /media/utente/Foto\\040estate rw,nosuid shared:410 - exfat "
                      "/dev/sdc1 rw\n"
                      "205 28 8:49 / /media/utente/a\\011b\\012c rw - vfat /dev/sdd1 rw\n"
                      "206 28 8:50 / /media/utente/Dischi\\040\\050due\\051 rw - ext4 "
                      "/dev/sde1 rw\n"
                      "207 28 8:51 / /media/utente/M\xc3\xbasica rw - ntfs3 /dev/sdf1 rw\n")
        << QStringList{"/media/utente/Foto estate = Foto estate", "/media/utente/a\tb\nc = a\tb\nc",
                       "/media/utente/Dischi (due) = Dischi (due)",
                       QStringLiteral("/media/utente/Música = Música")};
#ifndef Q_OS_WIN
    // A backslash is a separator to Qt on Windows, an ordinary character here.
    QTest::newRow("an escaped backslash")
        << QByteArray("208 28 8:52 / /media/utente/a\\134b rw - vfat /dev/sdg1 rw\n")
        << QStringList{"/media/utente/a\\b = a\\b"};
#endif
    QTest::newRow("a mount point not in UTF-8")
        << QByteArray("209 28 8:53 / /media/utente/Musica\\040\xe8 rw - vfat /dev/sdh1 rw\n")
        << QStringList{};
    QTest::newRow("by hand at /mnt and its folders; no deeper, no other folder of the root")
        << QByteArray("60 28 8:1 / /mnt rw - ext4 /dev/sda1 rw\n"
                      "61 28 8:2 / /mnt/chiave rw - vfat /dev/sda2 rw\n"
                      "62 28 8:3 / /mnt/chiave/dentro rw - ext4 /dev/sda3 rw\n"
                      "63 28 8:4 / /dati rw - ext4 /dev/sda4 rw\n"
                      "64 28 8:5 / /medialab rw - ext4 /dev/sda5 rw\n"
                      "65 28 8:6 / /media/usb0 rw - vfat /dev/sda6 rw\n"
                      "66 28 0:30 / /media rw - tmpfs tmpfs rw\n"
                      "67 28 0:31 / /media/utente/ram rw - ramfs none rw\n")
        << QStringList{"/mnt = mnt", "/mnt/chiave = chiave", "/media/usb0 = usb0"};
    QTest::newRow("an automounted share: the stand-in goes, the share is listed once")
        << QByteArray("70 28 0:60 / /mnt/archivio rw,relatime shared:50 - autofs systemd-1 "
                      "rw,fd=48,pgrp=1,timeout=0,minproto=5,maxproto=5,direct\n"
                      "71 70 0:61 / /mnt/archivio rw,relatime shared:51 - nfs "
                      "nas.example.org:/archivio rw,vers=3\n"
                      "72 71 0:62 / /mnt/archivio rw,relatime shared:52 - nfs "
                      "nas.example.org:/archivio rw,vers=3\n")
        << QStringList{"/mnt/archivio = archivio"};
    QTest::newRow("the home folder on the network and what holds it are the system's")
        << QByteArray("80 28 0:70 / /home rw - nfs4 server.example.org:/home rw\n"
                      "81 80 0:71 / /home/utente rw - nfs4 server.example.org:/home/utente rw\n"
                      "82 81 0:72 / /home/utente/Progetti rw - nfs4 server.example.org:/p rw\n"
                      "83 28 0:73 / /home/altro rw - cifs //example.org/altro rw\n")
        << QStringList{"/home/utente/Progetti = Progetti", "/home/altro = altro"};
    QTest::newRow("WSL: the Windows drives, not WSL's own mounts")
        << QByteArray("85 28 0:80 / /usr/lib/wsl/drivers ro,nosuid,nodev,noatime - 9p drivers "
                      "ro,aname=drivers;fmask=222;dmask=222,trans=fd\n"
                      "86 28 0:81 / /mnt/wsl rw,relatime shared:1 - tmpfs none rw\n"
                      "87 28 0:82 / /mnt/c rw,noatime - 9p C:\\134 "
                      "rw,dirsync,aname=drvfs;path=C:\\;uid=1000;gid=1000\n"
                      "88 28 8:32 / /mnt/wslg/distro ro,relatime - ext4 /dev/sdc rw\n"
                      "89 28 0:83 / /var/lib/nfs/rpc_pipefs rw - rpc_pipefs sunrpc rw\n")
        << QStringList{"/mnt/c = c"};
    QTest::newRow("other machines' and the host's shares by their types")
        << QByteArray("90 28 0:90 / /srv/cloud rw - fuse.rclone remoto: rw\n"
                      "91 28 0:91 / /srv/webdav rw - davfs https://example.org/dav rw\n"
                      "92 28 0:92 / /srv/ospite rw - virtiofs condivisa rw\n"
                      "93 28 0:93 / /srv/vbox rw - vboxsf Condivisa rw\n"
                      "94 28 0:94 / /srv/gluster rw - fuse.glusterfs example.org:/vol rw\n"
                      "95 28 0:95 / /srv/locale rw - ext4 /dev/sdb1 rw\n"
                      "96 28 0:96 / /srv/immagine ro - squashfs /dev/loop3 ro\n")
        << QStringList{"/srv/cloud = cloud", "/srv/webdav = webdav", "/srv/ospite = ospite",
                       "/srv/vbox = vbox", "/srv/gluster = gluster"};
    QTest::newRow("no optional fields, several, an empty source")
        << QByteArray("100 28 0:97 / /mnt/a rw - nfs example.org:/a rw\n"
                      "101 28 0:98 / /mnt/b rw shared:3 master:1 propagate_from:2 unbindable - "
                      "nfs example.org:/b rw\n"
                      "102 28 0:99 / /mnt/c rw - cifs  rw\n")
        << QStringList{"/mnt/a = a", "/mnt/b = b", "/mnt/c = c"};
    QTest::newRow("lines without their fields")
        << QByteArray("103 28 0:100 / /mnt/a rw nfs example.org:/a rw\n"
                      "104 28 0:101 / /mnt/b rw -\n"
                      "105 28 0:102 /mnt/c - nfs x rw\n"
                      "106 28 0:103 / mnt/d rw - nfs example.org:/d rw\n"
                      "- - - - - - - - -\n"
                      "\n"
                      "107 28 0:104 / /mnt/e rw - nfs example.org:/e rw\n")
        << QStringList{"/mnt/e = e"};
}

void TestPlaces::mountPlaces()
{
    QFETCH(QByteArray, mountInfo);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(::mountPlaces(mountInfo, home)), expected);
}

void TestPlaces::wholeLines_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray line = QByteArray(1023, 'x') + '\n';
    const QByteArray full = line.repeated(placeFileLimit / line.size());
    QCOMPARE(full.size(), placeFileLimit);

    QTest::newRow("a whole file, its last line unended")
        << QByteArray("uno\ndue") << QByteArray("uno\ndue");
    QTest::newRow("an empty file") << QByteArray() << QByteArray();
    QTest::newRow("one byte short of the limit is a whole file")
        << full.chopped(1) << full.chopped(1);
    QTest::newRow("a read that filled the limit loses its last line")
        << full.chopped(1) + 'y' << full.chopped(line.size());
    QTest::newRow("a line that ends right at the limit is whole") << full << full;
    QTest::newRow("what is past the limit is left out") << full + "XDG_MUSIC_DIR=\"/srv\"\n"
                                                        << full;
    QTest::newRow("a limit's worth of one line gives nothing")
        << QByteArray(placeFileLimit, 'x') << QByteArray();
}

void TestPlaces::wholeLines()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, kept);
    QCOMPARE(::wholeLines(read), kept);
}

void TestPlaces::cutAtTheLimit_data()
{
    QTest::addColumn<Parser>("parser");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("user-dirs.dirs")
        << Parser::UserDirs
        << filledToTheLimit("", "# una riga di commento\n", "XDG_DESKTOP_DIR=$HOME/Scrivania\n",
                            "XDG_MUSIC_DIR=$HOME/Musica/Classica\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania"};
    QTest::newRow("GTK bookmarks")
        << Parser::Gtk
        << filledToTheLimit("", "sftp://example.org/home/utente/una%20cartella%20remota\n",
                            "file:///srv/ultima Ultima\n",
                            "file:///srv/tagliata%20a%20met%C3%A0%20del%20nome\n")
        << QStringList{"/srv/ultima = Ultima"};
    QTest::newRow("KDE's places")
        << Parser::Kde
        << filledToTheLimit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel>\n",
                            " <!-- un commento che riempie il file -->\n",
                            " <bookmark href=\"file:///srv/ultima\"><title>Ultima</title>"
                            "</bookmark>\n",
                            " <bookmark href=\"file:///srv/tagliata\"><title>Tagliata</title>"
                            "</bookmark>\n")
        << QStringList{"/srv/ultima = Ultima"};
    QTest::newRow("the mount table")
        << Parser::Mounts
        << filledToTheLimit("", "23 28 0:22 / /proc rw,nosuid,nodev,noexec - proc proc rw\n",
                            "200 28 8:17 / /media/utente/ULTIMA rw - vfat /dev/sdb1 rw\n",
                            "201 28 8:18 / /media/utente/TAGLIATA rw - vfat /dev/sdc1 rw\n")
        << QStringList{"/media/utente/ULTIMA = ULTIMA"};
}

void TestPlaces::cutAtTheLimit()
{
    QFETCH(Parser, parser);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QVERIFY(file.size() > placeFileLimit);
    // As read: the limit's worth of bytes.
    QCOMPARE(parsed(parser, file.left(placeFileLimit)), expected);
    // The whole of it, where a caller read more.
    QCOMPARE(parsed(parser, file), expected);
}

void TestPlaces::unreadable_data()
{
    QTest::addColumn<Parser>("parser");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(20240501);
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(256));
    const QByteArray oneLongLine = QByteArray("file:///srv/") + QByteArray(placeFileLimit, 'a');
    const QStringView utf16 = u"XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n";

    const struct
    {
        const char* name;
        Parser parser;
    } parsers[] = {{"user-dirs.dirs", Parser::UserDirs},
                   {"GTK bookmarks", Parser::Gtk},
                   {"KDE's places", Parser::Kde},
                   {"mount table", Parser::Mounts}};
    for (const auto& [name, parser] : parsers) {
        QTest::addRow("%s: empty", name) << parser << QByteArray() << QStringList{};
        QTest::addRow("%s: binary", name) << parser << noise << QStringList{};
        QTest::addRow("%s: one line of a limit's length", name)
            << parser << oneLongLine << QStringList{};
        QTest::addRow("%s: nothing but line ends", name)
            << parser << QByteArray(placeFileLimit, '\n') << QStringList{};
        QTest::addRow("%s: UTF-16", name)
            << parser << QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
            << QStringList{};
    }
}

void TestPlaces::unreadable()
{
    QFETCH(Parser, parser);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QCOMPARE(parsed(parser, file), expected);
}

void TestPlaces::openDialogPlaces_data()
{
    QTest::addColumn<QString>("homeFolder");
    QTest::addColumn<QList<Place>>("userFolders");
    QTest::addColumn<QList<Place>>("gtk");
    QTest::addColumn<QList<Place>>("kde");
    QTest::addColumn<QList<Place>>("mounts");
    QTest::addColumn<QStringList>("expected");

    const QList<Place> folders = {{"/home/utente/Scrivania", "Scrivania"},
                                  {"/home/utente/Scaricati", "Scaricati"}};
    QTest::newRow("in order, each once, where it first comes, the root last")
        << home << folders
        << QList<Place>{{"/home/utente/Scaricati/", "Download"},
                        {"/srv/dati", "Dati"},
                        {"/", "Radice"},
                        {"/home/utente", "Casa"}}
        << QList<Place>{{"/srv/x/../dati", "Dati KDE"}, {"/home/utente/Progetti", "Progetti"}}
        << QList<Place>{{"/run/media/utente/CHIAVETTA", "CHIAVETTA"},
                        {"/home/utente/Progetti", "Progetti"}}
        << QStringList{"/home/utente = utente",
                       "/home/utente/Scrivania = Scrivania",
                       "/home/utente/Scaricati = Scaricati",
                       "/srv/dati = Dati",
                       "/home/utente/Progetti = Progetti",
                       "/run/media/utente/CHIAVETTA = CHIAVETTA",
                       "/ = /"};
    QTest::newRow("nothing but the home folder and the root")
        << home << QList<Place>{} << QList<Place>{} << QList<Place>{} << QList<Place>{}
        << QStringList{"/home/utente = utente", "/ = /"};
    QTest::newRow("no home: the list starts with what is given")
        << QString() << QList<Place>{{"/home/utente/", ""}} << QList<Place>{} << QList<Place>{}
        << QList<Place>{} << QStringList{"/home/utente = utente", "/ = /"};
    QTest::newRow("relative and empty paths are left out, an empty label is the folder's name")
        << home << QList<Place>{{"Documenti", "Documenti"}, {"", "Vuoto"}}
        << QList<Place>{{"/srv/dati", ""}} << QList<Place>{} << QList<Place>{{"mnt/x", "x"}}
        << QStringList{"/home/utente = utente", "/srv/dati = dati", "/ = /"};
    QTest::newRow("names that URLs escape")
        << home << QList<Place>{}
        << QList<Place>{{QStringLiteral("/srv/50% è #1?"), QStringLiteral("Cinquanta")}}
        << QList<Place>{{QStringLiteral("/srv/50% è #1?/"), QStringLiteral("Ancora")}}
        << QList<Place>{}
        << QStringList{"/home/utente = utente", QStringLiteral("/srv/50% è #1? = Cinquanta"),
                       "/ = /"};
}

void TestPlaces::openDialogPlaces()
{
    QFETCH(QString, homeFolder);
    QFETCH(QList<Place>, userFolders);
    QFETCH(QList<Place>, gtk);
    QFETCH(QList<Place>, kde);
    QFETCH(QList<Place>, mounts);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(::openDialogPlaces(homeFolder, userFolders, gtk, kde, mounts)), expected);
}

QTEST_APPLESS_MAIN(TestPlaces)
#include "tst_places.moc"
