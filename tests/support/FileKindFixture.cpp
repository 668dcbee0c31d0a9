#include "FileKindFixture.h"

#include "OrdinaryUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

FileKindFixture::FileKindFixture()
{
    if (build())
        opened();
}

bool FileKindFixture::build()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
    m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notify < 0)
        return fail(QStringLiteral("no inotify"));

    // A shell script says what it is in its first bytes only: bait for any
    // code that guesses types from content.
    if (!writeFile(plain(), "#!/bin/sh\necho ciao\n") || !writeFile(vanishing(), "presto\n") ||
        !writeFile(unreadable(), "%PDF-1.4\n"))
        return fail(QStringLiteral("files"));
    if (::mkfifo(native(pipe()).constData(), 0644) != 0)
        return fail(QStringLiteral("named pipe"));

    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = native(socket());
    if (m_listener < 0 || socketPath.size() >= qsizetype(sizeof address.sun_path))
        return fail(QStringLiteral("socket"));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0)
        return fail(QStringLiteral("socket"));

    QDir dir(root());
    if (!dir.mkdir(QStringLiteral("folder")) ||
        !writeFile(folder() + QStringLiteral("/inner.txt"), "dentro\n") ||
        !dir.mkdir(QStringLiteral("unlisted")) || !writeFile(unlisted(), "nascosto\n"))
        return fail(QStringLiteral("folders"));
    if (::symlink(native(path("nowhere")).constData(), native(danglingLink()).constData()) != 0 ||
        ::symlink("folder", native(folderLink()).constData()) != 0)
        return fail(QStringLiteral("links"));

    // Root makes everything over to the user its permission cases run as.
    if (OrdinaryUser::runningAsRoot()) {
        if (const auto user = OrdinaryUser::standIn()) {
            if (::lchown(native(root()).constData(), user->uid, user->gid) != 0)
                return fail(QStringLiteral("owner"));
            QDirIterator it(root(),
                            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                if (::lchown(native(it.next()).constData(), user->uid, user->gid) != 0)
                    return fail(QStringLiteral("owner"));
        }
    }

    // Watched before the permissions are taken away, while they can be.
    watch(root());
    watch(folder());
    watch(QFileInfo(unlisted()).path());
    watch(QStringLiteral("/dev"));
    if (!m_error.isEmpty())
        return false;

    if (::chmod(native(unreadable()).constData(), 0) != 0 ||
        ::chmod(native(QFileInfo(unlisted()).path()).constData(), 0300) != 0)
        return fail(QStringLiteral("permissions"));
    return true;
}

FileKindFixture::~FileKindFixture()
{
    // Listable again, so that the temporary folder can go whoever we are.
    ::chmod(native(QFileInfo(unlisted()).path()).constData(), 0700);
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_notify >= 0)
        ::close(m_notify);
}

bool FileKindFixture::fail(const QString& what)
{
    if (m_error.isEmpty())
        m_error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void FileKindFixture::watch(const QString& folder)
{
    const int watch = ::inotify_add_watch(m_notify, native(folder).constData(), IN_OPEN);
    if (watch < 0)
        fail(QStringLiteral("watching ") + folder);
    else
        m_watched.insert(watch, folder);
}

QStringList FileKindFixture::opened()
{
    QStringList paths;
    alignas(inotify_event) char buffer[8192];
    ssize_t size = 0;
    while ((size = ::read(m_notify, buffer, sizeof buffer)) > 0) {
        for (const char* at = buffer; at < buffer + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            // A folder opened to list it is browsing, not opening a choice.
            if (!(event->mask & IN_OPEN) || (event->mask & IN_ISDIR) || event->len == 0)
                continue;
            const QString folder = m_watched.value(event->wd);
            const QString name = QFile::decodeName(event->name);
            if (folder == QLatin1String("/dev") && name != QLatin1String("zero"))
                continue;
            paths << folder + QLatin1Char('/') + name;
        }
    }

    // Whatever this process holds open now, folders being listed aside.
    const QStringList descriptors =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& descriptor : descriptors) {
        const QByteArray link = "/proc/self/fd/" + descriptor.toLatin1();
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        struct stat status = {};
        if (length <= 0 || ::stat(link.constData(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        const QString path = QFile::decodeName(QByteArray(target, length));
        if (path.startsWith(root() + QLatin1Char('/')) || path == device())
            paths << path + QStringLiteral(" (held open)");
    }

    // A reader of the pipe, even one still blocked waiting for a writer, lets
    // a writer in; this one leaves again at once.
    const int writer = ::open(native(pipe()).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
        ::close(writer);
        paths << pipe() + QStringLiteral(" (held for reading)");
    }
    if (m_listener >= 0) {
        int client = -1;
        while ((client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            ::close(client);
            paths << socket() + QStringLiteral(" (connected to)");
        }
    }
    return paths;
}
