#include "FolderReader.h"

#include "EntryStatus.h"

#include <QFile>
#include <QPointer>
#include <atomic>
#include <cerrno>
#include <cstring>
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

// Reads the folder's entries, nothing opened but the folder itself.
void readFolder(const std::shared_ptr<FolderRead>& read, const QByteArray& path,
                const QLocale& locale, FolderSort sort)
{
    const NameKeys keys(locale);
    int error = 0;
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = folder >= 0 ? ::fdopendir(folder) : nullptr;
    if (!dir) {
        error = errno;
        if (folder >= 0)
            ::close(folder);
    }

    std::vector<FolderEntry> entries;
    auto since = Clock::now();
    const auto handOver = [&] {
        FolderBatch batch = sortedBatch(std::move(entries), keys, sort);
        entries = {};
        entries.reserve(FolderReader::batchEntries);
        std::unique_lock lock(read->mutex);
        read->batches.push_back(std::move(batch));
        read->post(lock);
        since = Clock::now();
    };

    entries.reserve(FolderReader::batchEntries);
    while (dir && !read->abandoned) {
        errno = 0;
        const dirent* found = ::readdir(dir);
        if (!found) {
            error = errno;
            break;
        }
        const char* name = found->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        std::optional<FolderEntry> entry = readEntry(folder, name);
        if (!entry)
            continue; // gone since the folder named it
        entries.push_back(std::move(*entry));
        if (entries.size() >= FolderReader::batchEntries ||
            Clock::now() - since >= FolderReader::batchInterval)
            handOver();
    }
    if (dir)
        ::closedir(dir);
    if (read->abandoned)
        return; // nobody to sort the rest for
    if (!entries.empty())
        handOver();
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
