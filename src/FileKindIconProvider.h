#pragma once

#include <QFileIconProvider>
#include <QIcon>

class QFileInfo;

// What a directory entry is, as its metadata tells (never its content).
enum class FileKind {
    Missing,
    Folder,
    File,
    LinkToFolder,
    LinkToFile,
    LinkToOther,
    BrokenLink,
    Device,
    Pipe,
    Socket,
    Other,
};

// Tells the kind of the entry at info's path from its status and that of its
// link target. Nothing is opened: a named pipe, a device or a file on a
// stalled disk would block whoever opened it.
FileKind fileKind(const QFileInfo& info);

// Icons and type names for the Open dialog's file list, decided from each
// entry's kind and name alone. Qt's own provider looks into every file whose
// type its name does not settle, reading it on the window's thread: that
// would open the very files the user browses, and could block on them.
class FileKindIconProvider : public QFileIconProvider
{
public:
    FileKindIconProvider();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon m_folder;
    QIcon m_file;
    QIcon m_folderLink;
    QIcon m_fileLink;
};
