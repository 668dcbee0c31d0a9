/*
 * Starts a FUSE server as a child process and waits until its mount appears. Files are put into a
 * backing folder beside the mount, and a flag file next to it signals the stall, so neither step
 * goes through the share or can block on it. Teardown lifts the stall before unmounting.
 */
#include "StallingShare.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QThread>

namespace {
QString backing(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("backing"));
}
QString flag(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("share-stalled"));
}
} // namespace

StallingShare::StallingShare()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("backing"));
    QDir(m_dir.path()).mkpath(QStringLiteral("share"));
    m_server.setProcessChannelMode(QProcess::ForwardedChannels);
    // The system's Python, which has python3-fusepy; the test's environment
    // holds the harness's package (PYTHONPATH).
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("quendro_test.stalling_share"),
                    backing(m_dir), mount(), flag(m_dir)});
    // Mounted once the share's folder lies on a file system of its own.
    const QDeadlineTimer deadline(10000);
    // Until the mount exists, rootPath() names the file system holding the temporary folder, so
    // the two differ; the loop asks every 20 ms, for about 10 s at most.
    while (QStorageInfo(mount()).rootPath() != mount()) {
        if (m_server.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_error = QStringLiteral("the share's server did not mount it: %1")
                          .arg(m_server.errorString());
            return;
        }
        QThread::msleep(20);
    }
}

StallingShare::~StallingShare()
{
    resume();
    if (m_server.state() != QProcess::NotRunning) {
        // Unmounting has to come before m_dir is destroyed, since that deletes the whole folder
        // tree.
        QProcess::execute(QStringLiteral("fusermount3"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), mount()});
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished();
    }
}

QString StallingShare::mount() const
{
    return m_dir.filePath(QStringLiteral("share"));
}

QString StallingShare::path(const QString& name) const
{
    return mount() + QLatin1Char('/') + name;
}

bool StallingShare::put(const QString& name)
{
    QFile file(backing(m_dir) + QLatin1Char('/') + name);
    // True only if QFile took all five bytes; they are flushed when the file closes on return.
    return file.open(QIODevice::WriteOnly) && file.write("ciao\n") == 5;
}

void StallingShare::stall()
{
    QFile(flag(m_dir)).open(QIODevice::WriteOnly);
}

void StallingShare::resume()
{
    QFile::remove(flag(m_dir));
}
