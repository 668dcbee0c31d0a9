/*
 * Reads up to four files, each on a detached thread that also parses it, and posts the lists to
 * the reader's own thread. There they are merged and told once all are in or the source deadline
 * fires, and a later file leads to another telling if it changes the result. The folders told are
 * then put to PathQuestions, whose answers or a passed deadline become state changes. File threads
 * reach the reader only through PlacesRead, under its mutex, so abandon() has to clear that
 * pointer before the reader is destroyed or reads again.
 */
#include "PlacesReader.h"

#include "FolderEntry.h"
#include "PathQuestions.h"
#include "rules/Bookmarks.h"
#include "rules/MountPlaces.h"
#include "rules/SidebarPlaces.h"
#include "rules/UserDirs.h"

#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Trivially destroyed, so a thread that ends after main() has returned can
// still count itself out.
std::atomic<int> running{0};

// The values index m_lists and must keep the order of the files array in read(), which casts its
// loop index back to a Source: index 2 is kdePlacesFile, parsed by kdePlaces().
enum Source : std::size_t { UserDirs, GtkBookmarks, KdePlaces, Mounts };

// The file's bytes to parse, none where it is not a regular file or cannot
// be read to its end (or the limit).
std::optional<QByteArray> placeFile(const QString& file)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int fd =
        ::open(pathBytesOf(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat status = {};
    // Checked on the open descriptor, not the path, so the file examined is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The size is no guide: /proc's files say 0.
    constexpr qsizetype chunk = 64 * 1024;
    QByteArray bytes;
    // Each round grows the buffer, reads into the new part and cuts it back to what came: 100
    // bytes got from an empty buffer leave size 100, where the next read starts. The last request
    // is trimmed so the limit is not exceeded.
    while (bytes.size() < placeFileLimit) {
        const qsizetype had = bytes.size();
        const qsizetype wanted = std::min(chunk, placeFileLimit - had);
        bytes.resize(had + wanted);
        const ssize_t got = ::read(fd, bytes.data() + had, std::size_t(wanted));
        // An interrupted read gave nothing, so the growth is undone; otherwise the unfilled bytes
        // would count as file content.
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        // A failure part way drops what was already read, so no list is made from half a file.
        if (got < 0)
            return std::nullopt;
        bytes.resize(had + got);
        if (got == 0)
            break;
    }
    return wholeLines(bytes);
}

QList<Place> placesOf(Source source, const QByteArray& bytes, const QString& home)
{
    switch (source) {
    case UserDirs: {
        QList<Place> places;
        for (const UserFolder& folder : userFolders(bytes, home))
            places.append(folder.place);
        return places;
    }
    case GtkBookmarks:
        return gtkBookmarks(bytes, home);
    case KdePlaces:
        return kdePlaces(bytes, home);
    case Mounts:
        return mountPlaces(bytes, home);
    }
    return {};
}

// An absolute value wins, otherwise the fallback under home: "cfg" with home "/home/u" and
// "/.config" gives "/home/u/.config". Without an absolute home the result is empty, and
// userSources() then leaves the file names empty.
QString under(const QString& variable, const QString& home, const QString& fallback)
{
    QString folder = qEnvironmentVariable(qPrintable(variable));
    if (folder.startsWith(QLatin1Char('/')))
        return folder;
    return home.startsWith(QLatin1Char('/')) ? home + fallback : QString();
}

} // namespace

// What a read's threads share with their reader, which lets go of it when it
// is destroyed or reads again; each thread holds it until it ends.
struct PlacesRead
{
    std::mutex mutex;
    PlacesReader* reader = nullptr; // under mutex; none once the reader let go
};

PlacesReader::Sources PlacesReader::userSources()
{
    Sources sources;
    sources.home = qEnvironmentVariable("HOME");
    const QString config =
        under(QStringLiteral("XDG_CONFIG_HOME"), sources.home, QStringLiteral("/.config"));
    const QString data =
        under(QStringLiteral("XDG_DATA_HOME"), sources.home, QStringLiteral("/.local/share"));
    if (!config.isEmpty()) {
        sources.userDirsFile = config + QStringLiteral("/user-dirs.dirs");
        sources.gtkBookmarksFile = config + QStringLiteral("/gtk-3.0/bookmarks");
    }
    if (!data.isEmpty())
        sources.kdePlacesFile = data + QStringLiteral("/user-places.xbel");
    sources.mountInfoFile = QStringLiteral("/proc/self/mountinfo");
    return sources;
}

PlacesReader::PlacesReader(QObject* parent) : QObject(parent)
{
    m_sourceDeadline.setSingleShot(true);
    connect(&m_sourceDeadline, &QTimer::timeout, this, &PlacesReader::tellPlaces);
    m_placeDeadline.setSingleShot(true);
    connect(&m_placeDeadline, &QTimer::timeout, this, &PlacesReader::checkDeadlines);
}

PlacesReader::~PlacesReader()
{
    abandon();
}

// Taking the mutex waits out a thread that is just posting its list; after that none can post. An
// event already queued is dropped by Qt if the reader is destroyed, or turned away by sourceRead()
// if it reads again.
void PlacesReader::abandon()
{
    m_sourceDeadline.stop();
    m_placeDeadline.stop();
    if (m_read) {
        const std::lock_guard lock(m_read->mutex);
        m_read->reader = nullptr;
    }
    m_read.reset();
    if (m_asker) {
        PathQuestions::letGo(*m_asker);
        m_asker.reset();
    }
}

void PlacesReader::read(const Sources& sources, std::chrono::milliseconds deadline)
{
    abandon();
    ++m_generation;
    m_deadlineLength = deadline;
    m_home = sources.home;
    m_lists = {};
    m_told = false;
    m_asked.clear();
    m_places.clear();
    m_states.clear();
    m_asker = std::make_shared<PathQuestions::Asker>();
    m_asker->owner = this;
    m_asker->told = [this](std::size_t index, const PathAnswer& answer) {
        told(index, answer.exists && answer.isFolder);
    };

    m_read = std::make_shared<PlacesRead>();
    m_read->reader = this;
    const std::array<QString, sourceCount> files = {sources.userDirsFile, sources.gtkBookmarksFile,
                                                    sources.kdePlacesFile, sources.mountInfoFile};
    for (std::size_t source = 0; source < sourceCount; ++source) {
        if (files[source].isEmpty()) {
            // An empty list, not an unset one: isReading() takes unset as still awaited and would
            // hold the first telling until the deadline.
            m_lists[source] = QList<Place>();
            continue;
        }
        ++running;
        std::thread([read = m_read, source, file = files[source], home = sources.home] {
            const std::optional<QByteArray> bytes = placeFile(file);
            const QList<Place> places =
                bytes ? placesOf(Source(source), *bytes, home) : QList<Place>();
            {
                // Held across the post, so the reader cannot finish abandon(), and so cannot be
                // destroyed, between the check and the call.
                const std::lock_guard lock(read->mutex);
                if (PlacesReader* reader = read->reader) {
                    QMetaObject::invokeMethod(
                        reader,
                        [reader, read, source, places] {
                            reader->sourceRead(read, source, places);
                        },
                        Qt::QueuedConnection);
                }
            }
            --running;
        }).detach();
    }
    // From the event loop even with nothing to read.
    m_sourceDeadline.start(isReading() ? deadline : std::chrono::milliseconds(0));
}

bool PlacesReader::isReading() const
{
    return std::any_of(m_lists.begin(), m_lists.end(),
                       [](const auto& list) { return !list.has_value(); });
}

int PlacesReader::threadsRunning()
{
    return running;
}

void PlacesReader::sourceRead(const std::shared_ptr<PlacesRead>& read, std::size_t source,
                              const QList<Place>& places)
{
    if (read != m_read)
        return; // of an earlier read
    m_lists[source] = places;
    // Before the first telling only the last list triggers it; afterwards each late one does. With
    // a 400 ms deadline and one file in at 900 ms, the others are told at 400 and the whole again
    // at 900, if it differs.
    if (m_told || !isReading())
        tellPlaces();
}

void PlacesReader::tellPlaces()
{
    m_sourceDeadline.stop();
    const bool first = !m_told;
    m_told = true;
    const auto listOf = [this](Source source) { return m_lists[source].value_or(QList<Place>()); };
    QList<Place> places = openDialogPlaces(m_home, listOf(UserDirs), listOf(GtkBookmarks),
                                           listOf(KdePlaces), listOf(Mounts));
    if (!first && places == m_places)
        return; // a late file that added nothing
    m_places = places;
    // Asked before telling: the answers come from the event loop, after.
    askAbout(places);
    emit placesRead(places);
}

// The index given to ask() is the position the new entry is about to take in m_asked, which told()
// uses to find it again. Paths already asked about, or listed twice, are skipped and keep their
// state.
void PlacesReader::askAbout(const QList<Place>& places)
{
    for (const Place& place : places) {
        const bool known = std::any_of(m_asked.begin(), m_asked.end(),
                                       [&](const Asked& a) { return a.path == place.path; });
        if (!known) {
            const PathQuestions::Asked asked =
                PathQuestions::ask(m_asker, m_asked.size(), place.path);
            // The time counts from when the path was first put to the file system, perhaps by
            // another asker: asked 300 ms ago with a 400 ms deadline, it has 100 ms left.
            m_asked.push_back({place.path, asked.notAnswering ? Clock::time_point()
                                                              : asked.since + m_deadlineLength});
        }
    }
    // After placesRead(), from the event loop: a path known not to answer
    // is told so at once.
    m_placeDeadline.start(0);
}

// An answer after the deadline still counts and replaces NotAnswering.
void PlacesReader::told(std::size_t index, bool isFolder)
{
    if (index >= m_asked.size())
        return;
    m_asked[index].answered = true;
    setState(m_asked[index].path, isFolder ? State::Answering : State::Missing);
}

// Marks the unanswered paths whose time is up, and restarts the timer for the nearest deadline
// still ahead.
void PlacesReader::checkDeadlines()
{
    const auto now = Clock::now();
    std::optional<Clock::time_point> next;
    const QPointer<PlacesReader> alive(this);
    const quint64 generation = m_generation;
    // By index: a slot may read again, which empties the list.
    for (std::size_t i = 0; i < m_asked.size(); ++i) {
        const Asked& asked = m_asked[i];
        if (asked.answered || state(asked.path) == State::NotAnswering)
            continue;
        if (asked.until > now) {
            next = std::min(next.value_or(asked.until), asked.until);
            continue;
        }
        PathQuestions::notAnswering(asked.path);
        if (setState(asked.path, State::NotAnswering) && (!alive || generation != m_generation))
            return;
    }
    // Rounded up, since 0.4 ms cut to 0 would fire the timer again before the deadline had passed.
    if (next)
        m_placeDeadline.start(std::chrono::ceil<std::chrono::milliseconds>(*next - now));
}

// Returns true only if the signal went out, which tells checkDeadlines() that slots may have run.
bool PlacesReader::setState(const QString& path, State state)
{
    if (this->state(path) == state)
        return false;
    m_states.insert(path, state);
    emit placeState(path, state);
    return true;
}
