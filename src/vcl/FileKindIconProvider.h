#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QString>

class QFileInfo;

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
    QString m_driveType;
    QString m_folderType;
    QString m_fileType;
    QString m_suffixType;
    QString m_shortcutType;
    QString m_unknownType;
};
