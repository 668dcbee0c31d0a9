#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A share that stops answering on demand, for the QtTest programs: the FUSE
// server of quendro_test.stalling_share (python3-fusepy), mounted on a
// temporary folder. While stalled, every call on the share waits in the
// kernel, as a network share's calls do while its server is away.
class StallingShare
{
public:
    StallingShare();
    ~StallingShare(); // answers again, then unmounts
    StallingShare(const StallingShare&) = delete;
    StallingShare& operator=(const StallingShare&) = delete;

    // Empty once the share is mounted; else what went wrong.
    QString error() const { return m_error; }

    QString mount() const;                           // the share's folder
    QString path(const QString& name) const;         // an entry in the share
    bool put(const QString& name);                   // a small file in it
    QString outside() const { return m_dir.path(); } // the folder holding the share

    void stall();  // every call on the share waits from now on...
    void resume(); // ...until this

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_error;
};
