#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// A place at the side of the program's own Open dialog: a folder of this
// machine by its absolute path, and the label it is listed by.
struct Place
{
    QString path;
    QString label;

    friend bool operator==(const Place&, const Place&) = default;
};

// The label a folder is listed by where nothing better names it: its own
// folder name ("/home/ada/Scrivania" gives "Scrivania"), the root's "/".
QString placeName(const QString& path);

// The most that is read of each file the places come from (user-dirs.dirs,
// the bookmarks, the mount table). The mount table is the long one: a
// machine running containers lists hundreds of mounts, and the drives the
// user plugs in come last, so the limit leaves room for some thousands.
inline constexpr qsizetype placeFileLimit = 1024 * 1024;

// What of the bytes read from such a file is to be parsed. Whoever reads
// asks for at most placeFileLimit bytes; a read that filled the limit may
// have stopped in the middle of a line, so what follows its last line end is
// left out (and whatever lies past the limit, where more was read). A
// shorter read is the whole file and is taken as it is, its last line ended
// or not.
QByteArray wholeLines(const QByteArray& read);

// A file name as the files spell it, in UTF-8 as this machine's file names
// are: none where the bytes are not UTF-8 or hold a NUL, which no file name
// holds.
std::optional<QString> fileNameFromBytes(QByteArrayView bytes);

// An absolute path written with slashes, less "." and ".." steps (above the
// root is the root), repeated and trailing separators, as written, without
// following links: how places are compared and typed paths read. None for a
// relative or empty path.
std::optional<QString> cleanAbsolutePath(const QString& path);
