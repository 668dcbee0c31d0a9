#pragma once

#include "vcl/explorer/model/FolderEntry.h"

#include <QStringList>
#include <vector>

// Entries for the folder model's tables, each written "kind:name:size:time"
// (size and time optional): kind f file, d folder, D link to a folder, l link
// to a file, b dangling link, p named pipe, s socket, c device.
inline FolderEntry entryFromText(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(':'));
    FileKind kind = FileKind::File;
    switch (fields.value(0).at(0).toLatin1()) {
    case 'd':
        kind = FileKind::Folder;
        break;
    case 'D':
        kind = FileKind::LinkToFolder;
        break;
    case 'l':
        kind = FileKind::LinkToFile;
        break;
    case 'b':
        kind = FileKind::BrokenLink;
        break;
    case 'p':
        kind = FileKind::Pipe;
        break;
    case 's':
        kind = FileKind::Socket;
        break;
    case 'c':
        kind = FileKind::Device;
        break;
    default:
        break;
    }
    return FolderEntry::make(fields.value(1).toUtf8(), kind,
                             fields.value(2, QStringLiteral("0")).toLongLong(),
                             fields.value(3, QStringLiteral("0")).toLongLong());
}

inline std::vector<FolderEntry> entriesFromTexts(const QStringList& texts)
{
    std::vector<FolderEntry> entries;
    for (const QString& text : texts)
        entries.push_back(entryFromText(text));
    return entries;
}
