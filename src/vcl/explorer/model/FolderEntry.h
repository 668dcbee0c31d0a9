#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// One entry of a folder as the Open dialog lists it, read from the entry's
// status alone (never its content).
//
// The name is kept as the bytes the folder gave, which are the entry's
// identity: two names that show alike (a Latin-1 "é" shown escaped, a name
// that really holds "\xE9") stay two entries. What the user reads is made
// from those bytes when asked for (displayName()) rather than kept beside
// them, which would cost a second copy of every name in a large folder.
struct FolderEntry
{
    QByteArray name;     // the name as the folder gave it
    qint64 size = -1;    // in bytes; -1 where the kind has none (hasSize())
    qint64 modified = 0; // milliseconds since 1970 (UTC)
    FileKind kind = FileKind::Missing;
    bool decodable = true; // the name is valid UTF-8

    // An entry with decodable worked out from the name.
    static FolderEntry make(QByteArray name, FileKind kind, qint64 size, qint64 modified);

    QString displayName() const;
    bool hasSize() const { return size >= 0; }
    bool isHidden() const { return name.startsWith('.'); }
    // Folders and links to folders, which are listed before everything else.
    bool isFolderLike() const { return kind == FileKind::Folder || kind == FileKind::LinkToFolder; }
};

// Whether a kind of entry has a size worth telling: files and links to files.
bool kindHasSize(FileKind kind);

// The name as the user reads it: each run of valid UTF-8 as it is, each byte
// that belongs to none as \xHH (upper-case hex). Sets *decodable, when
// given, to whether the whole name was valid UTF-8.
QString displayNameOf(QByteArrayView name, bool* decodable = nullptr);

// A file name's bytes as text that keeps every byte: each run of valid UTF-8
// as it is, each byte that belongs to none as the lone surrogate
// U+DC80 + (byte - 0x80), which no valid UTF-8 can encode, so the text of an
// undecodable name is told apart from every other name's, and every valid
// character of it is exact (the convention Python calls surrogateescape).
QString pathTextOf(QByteArrayView bytes);

// The bytes pathTextOf() was made from: UTF-8, each lone surrogate of
// U+DC80..U+DCFF back to its byte (any other lone surrogate as U+FFFD).
QByteArray pathBytesOf(QStringView text);
