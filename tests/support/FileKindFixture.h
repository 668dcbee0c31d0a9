#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder holding one entry of each kind of file that would
// trouble a program that opened what the user chose, and a record of whether
// anything opened any of them (or the device /dev/zero) while it lives:
// inotify reports each open of an entry of a watched folder, whoever makes it,
// the pipe tells whether anyone holds it for reading, the socket whether
// anyone connected to it.
//
// Run as root, the fixture gives its entries to the user OrdinaryUser acts as,
// so that the cases about permissions can run as that user.
class FileKindFixture
{
public:
    FileKindFixture();
    ~FileKindFixture();
    FileKindFixture(const FileKindFixture&) = delete;
    FileKindFixture& operator=(const FileKindFixture&) = delete;

    // Empty when the fixture is complete; else what could not be made.
    QString error() const { return m_error; }
    QString root() const { return m_dir.path(); }

    QString pipe() const { return path("pipe"); }              // a named pipe with no writer
    QString socket() const { return path("socket"); }          // a listening Unix socket
    QString danglingLink() const { return path("dangling"); }  // a link to nothing
    QString folder() const { return path("folder"); }          // holds inner.txt
    QString folderLink() const { return path("folder-link"); } // a link to folder
    QString unlisted() const
    {
        return path("unlisted/hidden.txt");
    }                                                         // in a folder one can enter, not list
    QString unreadable() const { return path("unreadable"); } // no permission at all; no suffix
    QString plain() const { return path("plain"); }           // an ordinary file without a suffix
    QString vanishing() const { return path("vanishing.txt"); } // for deleting at the last moment
    static QString device() { return QStringLiteral("/dev/zero"); }

    // Every entry opened since the fixture was made (or since the last call),
    // those this process holds open now, then the pipe if someone holds it for
    // reading and the socket if someone connected to it. Reading /proc/self
    // needs the process's own identity: not while an OrdinaryUser lives.
    QStringList opened();

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    bool build();
    void watch(const QString& folder);
    bool fail(const QString& what);

    QTemporaryDir m_dir;
    QString m_error;
    int m_notify = -1;
    int m_listener = -1;
    QHash<int, QString> m_watched;
};
