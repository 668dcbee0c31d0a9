#include "FolderReader.h"

#include "EntryStatus.h"

#include <QFile>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Trivially destroyed, so a thread that ends after main() has returned can
// still count itself out.
std::atomic<int> running{0};

QString errorText(int error)
{
    char buffer[256];
    // GNU's strerror_r, which may return a text of its own instead of
    // filling the buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

} // namespace

// What a read's thread shares with its reader. The reader lets go of it when
// it is destroyed or reads another folder; the thread holds it until it ends.
struct FolderRead
{
    std::mutex mutex;
    FolderReader* reader = nullptr; // under mutex; none once the reader let go
    std::vector<FolderBatch> batches;
    bool deliveryPosted = false;
    bool done = false;
    QString error;
    std::atomic<bool> abandoned{false};

    // Hands batches (or the end) over: posted to the reader's thread, which
    // the reader cannot leave while the lock is held.
    void post(std::unique_lock<std::mutex>& lock)
    {
        if (reader && !deliveryPosted) {
            deliveryPosted = true;
            FolderReader* to = reader;
            QMetaObject::invokeMethod(
                to, [to] { to->deliver(); }, Qt::QueuedConnection);
        }
        lock.unlock();
    }
};

namespace {

// The names a read hands to its sorters, a batch at a time. A large folder's
// entries are statted, keyed and sorted on several threads while its reader
// goes on reading names; a small one's, all in one batch, by the reader.
class Sorters
{
public:
    Sorters(std::shared_ptr<FolderRead> read, int folder, const QLocale& locale, FolderSort sort)
        : m_read(std::move(read)), m_folder(folder), m_keys(locale), m_sort(sort)
    {}
    Sorters(const Sorters&) = delete;
    Sorters& operator=(const Sorters&) = delete;

    // Waits for the batches still being sorted.
    ~Sorters()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // Most folders are read in one batch, which the reader sorts itself: the
    // threads start only once a batch comes with more to follow. Each has a
    // key maker of its own, as a maker serves one thread at a time.
    void add(std::vector<QByteArray> names, bool last)
    {
        if (last && m_threads.empty()) {
            sort(names, m_keys);
            return;
        }
        if (m_threads.empty()) {
            const int count = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
            for (int i = 0; i < count; ++i)
                m_threads.emplace_back([this, keys = m_keys] { work(keys); });
        }
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(names));
        }
        m_wake.notify_one();
    }

private:
    void work(const NameKeys& keys)
    {
        for (;;) {
            std::vector<QByteArray> names;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_closed || !m_waiting.empty(); });
                if (m_waiting.empty())
                    return;
                names = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            sort(names, keys);
        }
    }

    // Only the folder is opened: each entry's status comes from the folder.
    void sort(const std::vector<QByteArray>& names, const NameKeys& keys)
    {
        std::vector<FolderEntry> entries;
        entries.reserve(names.size());
        for (const QByteArray& name : names) {
            if (m_read->abandoned)
                return; // nobody to sort them for
            if (std::optional<FolderEntry> entry = readEntry(m_folder, name.constData()))
                entries.push_back(std::move(*entry));
            // else gone since the folder named it
        }
        FolderBatch batch = sortedBatch(std::move(entries), keys, m_sort);
        std::unique_lock lock(m_read->mutex);
        m_read->batches.push_back(std::move(batch));
        m_read->post(lock);
    }

    std::shared_ptr<FolderRead> m_read;
    const int m_folder;
    const NameKeys m_keys;
    const FolderSort m_sort;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<QByteArray>> m_waiting; // under m_mutex
    bool m_closed = false;                         // under m_mutex
    std::vector<std::thread> m_threads;
};

// Reads the folder's names and has their entries sorted, batch by batch.
void readFolder(const std::shared_ptr<FolderRead>& read, const QByteArray& path,
                const QLocale& locale, FolderSort sort)
{
    int error = 0;
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = folder >= 0 ? ::fdopendir(folder) : nullptr;
    if (!dir) {
        error = errno;
        if (folder >= 0)
            ::close(folder);
    }

    if (dir) {
        Sorters sorters(read, folder, locale, sort);
        std::vector<QByteArray> names;
        names.reserve(FolderReader::batchEntries);
        auto since = Clock::now();
        while (!read->abandoned) {
            errno = 0;
            const dirent* found = ::readdir(dir);
            if (!found) {
                error = errno;
                break;
            }
            const char* name = found->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            names.emplace_back(name);
            if (names.size() >= FolderReader::batchEntries ||
                Clock::now() - since >= FolderReader::batchInterval) {
                sorters.add(std::exchange(names, {}), false);
                names.reserve(FolderReader::batchEntries);
                since = Clock::now();
            }
        }
        if (!read->abandoned && !names.empty())
            sorters.add(std::move(names), true);
        // The sorters are done once they are gone, and the folder with them.
    }
    if (dir)
        ::closedir(dir);
    if (read->abandoned)
        return;
    std::unique_lock lock(read->mutex);
    read->done = true;
    if (error != 0)
        read->error = errorText(error);
    read->post(lock);
}

} // namespace

FolderReader::FolderReader(QObject* parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &FolderReader::checkAnswered);
}

FolderReader::~FolderReader()
{
    abandon();
}

void FolderReader::abandon()
{
    if (!m_read)
        return;
    m_read->abandoned = true;
    const std::lock_guard lock(m_read->mutex);
    m_read->reader = nullptr;
    m_read.reset();
}

void FolderReader::read(const QString& folder, const QLocale& locale, FolderSort sort,
                        std::chrono::milliseconds deadline)
{
    read(QFile::encodeName(folder), locale, sort, deadline);
}

void FolderReader::read(const QByteArray& folder, const QLocale& locale, FolderSort sort,
                        std::chrono::milliseconds deadline)
{
    abandon();
    m_batches.clear();
    m_answered = false;
    m_done = false;
    m_read = std::make_shared<FolderRead>();
    m_read->reader = this;
    m_deadline.start(deadline);
    ++running;
    std::thread([read = m_read, folder, locale, sort] {
        readFolder(read, folder, locale, sort);
        --running;
    }).detach();
}

std::vector<FolderBatch> FolderReader::takeBatches()
{
    return std::exchange(m_batches, {});
}

int FolderReader::threadsRunning()
{
    return running;
}

void FolderReader::deliver()
{
    if (!m_read)
        return;
    bool done = false;
    QString error;
    bool more = false;
    {
        const std::lock_guard lock(m_read->mutex);
        m_read->deliveryPosted = false;
        more = !m_read->batches.empty();
        for (FolderBatch& batch : m_read->batches)
            m_batches.push_back(std::move(batch));
        m_read->batches.clear();
        done = m_read->done;
        error = m_read->error;
    }
    if (more || done) {
        m_answered = true;
        m_deadline.stop();
    }
    // A slot may read another folder, or destroy the reader: what is left
    // to tell is told only of the same read, by a reader still there.
    const QPointer<FolderReader> alive(this);
    const std::shared_ptr<FolderRead> read = m_read;
    if (more)
        emit batchesReady();
    if (!alive || read != m_read)
        return;
    if (done && !m_done) {
        m_done = true;
        m_read.reset();
        if (error.isEmpty())
            emit finished();
        else
            emit failed(error);
    }
}

void FolderReader::checkAnswered()
{
    if (!m_answered && !m_done)
        emit notAnswering();
}
