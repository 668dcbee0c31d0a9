#include "FolderWatcher.h"

#include "EntryStatus.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Trivially destroyed, so a thread that ends after main() has returned can
// still count itself out.
std::atomic<int> running{0};

constexpr std::uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;

// The folder's own watch has ended: deleted, moved away, its file system
// unmounted (the kernel then drops the watch, IN_IGNORED).
constexpr std::uint32_t endingEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// What inotify means by these, which strerror tells as something else
// ("No space left on device", "Too many open files").
QString inotifyErrorText(int error)
{
    if (error == ENOSPC)
        return QStringLiteral("The system's limit of watched folders is reached");
    if (error == EMFILE)
        return QStringLiteral("The system's limit of folder watches is reached");
    return qt_error_string(error);
}

} // namespace

// What a watch's thread shares with its watcher. The watcher lets go of it
// when it is destroyed or watches another folder; the thread holds it until
// it ends.
struct FolderWatch
{
    explicit FolderWatch(FolderWatcher* to)
        : watcher(to), stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          stopError(stop < 0 ? errno : 0)
    {}
    ~FolderWatch()
    {
        if (stop >= 0)
            ::close(stop);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    std::mutex mutex;
    FolderWatcher* watcher; // under mutex; none once the watcher let go
    // Under mutex, handed over and not delivered yet: each name as last read,
    // none where it was gone.
    QHash<QByteArray, std::optional<FolderEntry>> names;
    bool deliveryPosted = false;
    bool inPlace = false; // the watch was put in place since the last delivery
    bool overflowed = false;
    bool ended = false;
    QString error;
    std::atomic<bool> abandoned{false};
    // Signalled by the watcher as it lets go, to wake the thread from poll();
    // closed by whichever of the two holds the state last.
    const int stop;
    const int stopError;

    // Posted to the watcher's thread, which the watcher cannot leave while
    // the lock is held.
    void post(std::unique_lock<std::mutex>& lock)
    {
        if (watcher && !deliveryPosted) {
            deliveryPosted = true;
            FolderWatcher* to = watcher;
            QMetaObject::invokeMethod(
                to, [to] { to->deliver(); }, Qt::QueuedConnection);
        }
        lock.unlock();
    }
};

namespace {

// The watch's thread: puts the watch in place, then gathers the names its
// events give and hands them over, read again, until the folder goes or the
// watcher lets go.
//
// The folder is held open only while its entries are read: the kernel tells
// a folder deleted (IN_DELETE_SELF) only once nothing holds it any more.
class Watching
{
public:
    Watching(std::shared_ptr<FolderWatch> watch, QByteArray path)
        : m_watch(std::move(watch)), m_path(std::move(path))
    {}
    ~Watching()
    {
        if (m_events >= 0)
            ::close(m_events);
    }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

    void run()
    {
        if (start()) {
            std::unique_lock lock(m_watch->mutex);
            m_watch->inPlace = true;
            m_watch->post(lock);
            follow();
        }
        if (m_watch->abandoned)
            return;
        handOver();
        std::unique_lock lock(m_watch->mutex);
        m_watch->ended = true;
        m_watch->error = m_error;
        m_watch->post(lock);
    }

private:
    bool start()
    {
        if (m_watch->stop < 0) {
            m_error = qt_error_string(m_watch->stopError); // nothing could wake the thread
            return false;
        }
        m_events = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_events < 0) {
            m_error = inotifyErrorText(errno);
            return false;
        }
        // Both may wait for as long as a stalled share does.
        const int folder = openFolder();
        if (folder < 0) {
            m_error = qt_error_string(errno);
            return false;
        }
        // The folder just opened, not whatever the path names by now; the
        // path itself where /proc is not there to name the descriptor.
        const QByteArray opened = "/proc/self/fd/" + QByteArray::number(folder);
        struct stat status = {};
        if (::fstat(folder, &status) != 0)
            m_error = qt_error_string(errno);
        else if (::inotify_add_watch(m_events, opened.constData(), watchedEvents) < 0 &&
                 (errno != ENOENT ||
                  ::inotify_add_watch(m_events, m_path.constData(), watchedEvents) < 0))
            m_error = inotifyErrorText(errno);
        m_device = status.st_dev;
        m_inode = status.st_ino;
        ::close(folder);
        return m_error.isEmpty() && !m_watch->abandoned;
    }

    // O_PATH: only the entries' status is read through it, so the folder's
    // file system is not even asked to open it.
    int openFolder() const { return ::open(m_path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

    void follow()
    {
        // Room for many events a read; the kernel never splits one.
        char buffer[64 * 1024];
        auto last = Clock::now() - FolderWatcher::handOverInterval;
        while (!m_watch->abandoned) {
            int timeout = -1;
            if (!m_pending.isEmpty() || m_overflowed) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    last + FolderWatcher::handOverInterval - Clock::now());
                if (left.count() <= 0) {
                    if (!handOver())
                        return;
                    last = Clock::now();
                    continue;
                }
                timeout = int(left.count());
            }
            pollfd waits[2] = {{m_events, POLLIN, 0}, {m_watch->stop, POLLIN, 0}};
            if (::poll(waits, 2, timeout) < 0) {
                if (errno == EINTR)
                    continue;
                m_error = qt_error_string(errno);
                return;
            }
            if (waits[1].revents != 0)
                return; // the watcher let go
            if ((waits[0].revents & POLLIN) == 0)
                continue;
            const ssize_t got = ::read(m_events, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                m_error = qt_error_string(errno);
                return;
            }
            if (take(buffer, std::size_t(got)))
                return; // the folder went
        }
    }

    // Gathers the names of the events read; true once the folder went.
    bool take(const char* buffer, std::size_t size)
    {
        std::size_t at = 0;
        while (at + sizeof(inotify_event) <= size) {
            inotify_event event = {};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += sizeof event + event.len;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                // What was gathered is worth nothing beside a new read.
                m_overflowed = true;
                m_pending.clear();
            } else if ((event.mask & endingEvents) != 0) {
                return true;
            } else if (event.len > 0) {
                m_pending.insert(QByteArray(name)); // the kernel pads it with NULs
            }
        }
        return false;
    }

    // Each name gathered, read as it is now: the last of what happened to it
    // is what counts. False once the path no longer names the folder
    // watched, which has gone.
    bool handOver()
    {
        if (m_pending.isEmpty() && !m_overflowed)
            return true;
        const int folder = openFolder();
        struct stat status = {};
        const bool same = folder >= 0 && ::fstat(folder, &status) == 0 &&
                          status.st_dev == m_device && status.st_ino == m_inode;
        QHash<QByteArray, std::optional<FolderEntry>> read;
        if (same) {
            read.reserve(m_pending.size());
            for (const QByteArray& name : std::as_const(m_pending)) {
                if (m_watch->abandoned)
                    break;
                read.insert(name, readEntry(folder, name.constData()));
            }
        }
        if (folder >= 0)
            ::close(folder);
        m_pending.clear();
        if (!same)
            return false;
        std::unique_lock lock(m_watch->mutex);
        for (auto entry = read.begin(); entry != read.end(); ++entry)
            m_watch->names[entry.key()] = std::move(entry.value());
        m_watch->overflowed = m_watch->overflowed || m_overflowed;
        m_overflowed = false;
        m_watch->post(lock);
        return true;
    }

    const std::shared_ptr<FolderWatch> m_watch;
    const QByteArray m_path;
    int m_events = -1;
    QString m_error; // why the watch ended, if not for the folder going
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSet<QByteArray> m_pending;
    bool m_overflowed = false;
};

} // namespace

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent) {}

FolderWatcher::~FolderWatcher()
{
    abandon();
}

void FolderWatcher::abandon()
{
    if (!m_watch)
        return;
    m_watch->abandoned = true;
    {
        const std::lock_guard lock(m_watch->mutex);
        m_watch->watcher = nullptr;
    }
    if (m_watch->stop >= 0) {
        const std::uint64_t one = 1;
        // Never blocks: the counter is far from full.
        [[maybe_unused]] const ssize_t written = ::write(m_watch->stop, &one, sizeof one);
    }
    m_watch.reset();
}

void FolderWatcher::watch(const QString& folder)
{
    watch(QFile::encodeName(folder));
}

void FolderWatcher::watch(const QByteArray& folder)
{
    abandon();
    m_folder = folder;
    if (folder.isEmpty())
        return;
    m_watch = std::make_shared<FolderWatch>(this);
    ++running;
    std::thread([watch = m_watch, folder] {
        Watching(watch, folder).run();
        --running;
    }).detach();
}

int FolderWatcher::threadsRunning()
{
    return running;
}

void FolderWatcher::deliver()
{
    if (!m_watch)
        return;
    QHash<QByteArray, std::optional<FolderEntry>> names;
    bool inPlace = false;
    bool overflow = false;
    bool ended = false;
    QString error;
    {
        const std::lock_guard lock(m_watch->mutex);
        m_watch->deliveryPosted = false;
        names.swap(m_watch->names);
        inPlace = std::exchange(m_watch->inPlace, false);
        overflow = std::exchange(m_watch->overflowed, false);
        ended = m_watch->ended;
        error = m_watch->error;
    }
    QList<QByteArray> gone;
    QList<FolderEntry> fresh;
    for (auto entry = names.begin(); entry != names.end(); ++entry) {
        if (entry.value())
            fresh.append(std::move(*entry.value()));
        else
            gone.append(entry.key());
    }

    // A slot may watch another folder, or destroy the watcher: what is left
    // to tell is told only of the same watch, by a watcher still there.
    const QPointer<FolderWatcher> alive(this);
    const std::shared_ptr<FolderWatch> same = m_watch;
    const auto still = [&] { return alive && m_watch == same; };
    if (inPlace)
        emit watching();
    if (overflow && still())
        emit overflowed();
    if (!gone.isEmpty() && still())
        emit removed(gone);
    if (!fresh.isEmpty() && still())
        emit changed(fresh);
    if (ended && still()) {
        m_watch.reset();
        if (error.isEmpty())
            emit folderGone();
        else
            emit failed(error);
    }
}
