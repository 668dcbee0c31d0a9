#pragma once

#include "FolderOrder.h"

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <vector>

struct FolderRead;

// Reads a folder on a thread of its own and hands its entries over in
// batches, each sorted and ready to merge into a FolderListing. A large
// folder's batches are made on a few more threads meanwhile, and may come in
// any order.
//
// Only the folder is opened: each entry's status is read from the folder
// (fstatat, links not followed, then followed for a link's target), never by
// opening the entry, so a named pipe, a device or a file on a disk that
// stopped answering is never touched.
//
// A folder on a network share that stops answering keeps its thread waiting
// in the kernel, perhaps for ever; nothing can call it back. Every read has
// a thread of its own, so such a folder never holds up another, and the
// reader may be destroyed (or read another folder) while the thread still
// waits: what the thread shares with it outlives it, and the thread ends by
// itself, dropping what it read, once the share answers.
//
// The signals come on the reader's thread, from its event loop.
class FolderReader : public QObject
{
    Q_OBJECT

public:
    // How long a read may give nothing before it is told not answering:
    // long enough for a share that answers slowly, short enough that the
    // user is told while still looking.
    static constexpr std::chrono::milliseconds answerDeadline{400};
    // A batch is handed over at this many entries, or with whatever has
    // been read once this long has passed since the last one.
    static constexpr std::size_t batchEntries = 5000;
    static constexpr std::chrono::milliseconds batchInterval{50};

    explicit FolderReader(QObject* parent = nullptr);
    ~FolderReader() override;
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Starts reading a folder, given by its path's bytes or by its name,
    // leaving any read still going to itself. The batches come keyed for the
    // locale's collation and sorted as sort says.
    void read(const QByteArray& folder, const QLocale& locale, FolderSort sort,
              std::chrono::milliseconds deadline = answerDeadline);
    void read(const QString& folder, const QLocale& locale, FolderSort sort,
              std::chrono::milliseconds deadline = answerDeadline);

    // The batches handed over since the last call.
    std::vector<FolderBatch> takeBatches();

    // Whether the last read has ended (finished() or failed()).
    bool isDone() const { return m_done; }

    // How many reads' threads are still going, those whose reader has gone
    // included.
    static int threadsRunning();

signals:
    void batchesReady();                // takeBatches() has more
    void finished();                    // after the last batch of the read
    void failed(const QString& reason); // the folder could not be read (after what was)
    void notAnswering();                // nothing came within the deadline

private:
    friend struct FolderRead;
    void deliver();
    void checkAnswered();
    void abandon();

    std::shared_ptr<FolderRead> m_read;
    std::vector<FolderBatch> m_batches;
    QTimer m_deadline;
    bool m_answered = false;
    bool m_done = true;
};
