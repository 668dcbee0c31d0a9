#pragma once

#include "FolderEntry.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

struct FolderWatch;

// Watches one folder on a thread of its own (inotify) and tells what changed
// in it, for a listing of the folder to follow.
//
// Every call on the file system is made on that thread, adding the watch
// included: inotify_add_watch looks the path up, which waits in the kernel
// for as long as a stalled network share does. As with FolderReader, the
// watcher may be destroyed (or watch another folder) while its thread still
// waits: what the thread shares with it outlives it, and the thread ends by
// itself once the share answers.
//
// Changes are gathered and handed over at most once per handOverInterval, so
// a program writing thousands of files does not flood the watcher's thread.
// A name is told once per handover, as it is when handed over: each is read
// again then (as FolderReader reads an entry, nothing opened), and told
// removed if it is gone, whatever happened to it in between.
//
// Only the folder's own entries are watched: a link whose target changes, or
// goes, is told only when the link itself changes.
//
// The signals come on the watcher's thread, from its event loop.
class FolderWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds handOverInterval{50};

    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override; // never waits for the thread
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Watches a folder, given by its path's bytes or by its name, in place of
    // the one watched before, of which nothing is told from now on; an empty
    // path only stops. Never waits for the file system.
    void watch(const QByteArray& folder);
    void watch(const QString& folder);
    QByteArray folder() const { return m_folder; }

    // How many watches' threads are still going, those whose watcher has
    // gone or moved on included.
    static int threadsRunning();

signals:
    // The watch is in place: every change from now on is told. A listing
    // read after this misses nothing.
    void watching();
    void removed(const QList<QByteArray>& names);    // entries gone (deleted, moved away)
    void changed(const QList<FolderEntry>& entries); // entries new or changed
    // More changed at once than the kernel could queue, so some were lost:
    // the folder must be read again. The watch goes on.
    void overflowed();
    // The folder itself was deleted or moved away, or its file system
    // unmounted. The watch has ended.
    void folderGone();
    // The folder could not be watched (it does not exist, is no folder, or
    // the system's limit of watches is reached). The watch has ended.
    void failed(const QString& reason);

private:
    friend struct FolderWatch;
    void deliver();
    void abandon();

    std::shared_ptr<FolderWatch> m_watch;
    QByteArray m_folder;
};
