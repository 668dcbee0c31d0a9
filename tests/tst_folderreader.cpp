/*
 * Runs FolderReader over real folders and checks what it lists. Most tests go through readAll,
 * which starts a reader, has take merge each batch into a listing, and waits until the reader is
 * done. A null result means that the wait ran out, a Read without its finished flag that the read
 * failed. All tests share one fixture folder and one share that can be stalled. The stalled-share
 * test drives its reader by hand, since it has to watch the signals and the number of threads.
 */
#include "FileKindFixture.h"
#include "StallingShare.h"
#include "TestMain.h"
#include "vcl/explorer/model/FolderListing.h"
#include "vcl/explorer/model/FolderReader.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// Reading real folders on the reader's threads: the kinds and sizes their
// status tells, names that are not UTF-8, and a share that stops answering.
class TestFolderReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kindsAndSizes_data();
    void kindsAndSizes();
    void nothingListedIsOpened();
    void undecodableNames();
    void batches();
    void aFolderThatCannotBeRead();
    void aStalledShareHoldsUpNoOtherFolder();
    // Qt Test calls this after each test, also when a check failed and returned early. A share
    // left stalled by such a failure would otherwise hold up the tests that follow.
    void cleanup() { m_share.resume(); }

private:
    FileKindFixture m_fixture;
    StallingShare m_share;
};

namespace {

const QLocale italian(QLocale::Italian, QLocale::Italy);

// A folder read to its end, every batch merged into one listing.
struct Read
{
    FolderListing listing{italian};
    std::vector<std::size_t> batchSizes;
    // Starts true and can only turn false, so one pair out of order in any batch is remembered to
    // the end.
    bool batchesSorted = true;
    bool finished = false;
    QString error;

    // Looks a row up by the raw bytes of its name, so names that are not UTF-8 can be found too.
    // The entry is returned as a copy, or as nothing when no row has that name.
    std::optional<FolderEntry> entry(const QByteArray& name) const
    {
        if (const auto row = listing.rowOf(name))
            return listing.entry(*row);
        return std::nullopt;
    }
};

// The size and order of a batch are noted before the merge, because the merge is given the batch
// by move and its entries can't be relied on afterwards. Order is judged by the sort the batch
// itself carries, and a batch of none or one passes.
void take(FolderReader& reader, Read& read)
{
    for (FolderBatch& batch : reader.takeBatches()) {
        read.batchSizes.push_back(batch.entries.size());
        for (std::size_t i = 1; i < batch.entries.size(); ++i)
            read.batchesSorted = read.batchesSorted &&
                                 comesBefore(batch.entries[i - 1], batch.entries[i], batch.sort);
        read.listing.merge(std::move(batch));
    }
}

std::unique_ptr<Read> readAll(const QString& folder)
{
    auto read = std::make_unique<Read>();
    FolderReader reader;
    // The signals are connected before read starts, so that none can be missed.
    QObject::connect(&reader, &FolderReader::batchesReady, [&] { take(reader, *read); });
    QObject::connect(&reader, &FolderReader::failed,
                     [&](const QString& error) { read->error = error; });
    QObject::connect(&reader, &FolderReader::finished, [&] { read->finished = true; });
    // The reader sorts by the listing's own order, so the batches arrive in the order of the rows
    // they are merged into.
    reader.read(folder, italian, read->listing.sort());
    // qWaitFor keeps the event loop running while it waits, up to 20 seconds. A failed read also
    // counts as done, so callers must check finished as well as the pointer.
    if (!QTest::qWaitFor([&] { return reader.isDone(); }, 20000))
        return nullptr;
    return read;
}

// Uses the system call because the name may hold bytes that are not UTF-8. A file that already
// exists is accepted, and close is called only if open succeeded.
bool makeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

void TestFolderReader::initTestCase()
{
    QVERIFY2(m_fixture.error().isEmpty(), qPrintable(m_fixture.error()));
    QVERIFY2(m_share.error().isEmpty(), qPrintable(m_share.error()));
    // The last test looks for this file once the share answers again.
    QVERIFY(m_share.put(QStringLiteral("relazione.txt")));
}

void TestFolderReader::kindsAndSizes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<qint64>("size"); // -1: none

    QTest::newRow("file") << QByteArray("plain") << FileKind::File << qint64(20);
    // The size is still known, since a file's status can be read without permission to read its
    // content.
    QTest::newRow("unreadable file") << QByteArray("unreadable") << FileKind::File << qint64(9);
    QTest::newRow("folder") << QByteArray("folder") << FileKind::Folder << qint64(-1);
    QTest::newRow("unlistable folder") << QByteArray("unlisted") << FileKind::Folder << qint64(-1);
    QTest::newRow("link to a folder")
        << QByteArray("folder-link") << FileKind::LinkToFolder << qint64(-1);
    QTest::newRow("dangling link") << QByteArray("dangling") << FileKind::BrokenLink << qint64(-1);
    QTest::newRow("named pipe") << QByteArray("pipe") << FileKind::Pipe << qint64(-1);
    QTest::newRow("socket") << QByteArray("socket") << FileKind::Socket << qint64(-1);
}

void TestFolderReader::kindsAndSizes()
{
    QFETCH(QByteArray, name);
    QFETCH(FileKind, kind);
    QFETCH(qint64, size);
    const auto read = readAll(m_fixture.root());
    QVERIFY(read && read->finished);
    const auto entry = read->entry(name);
    QVERIFY(entry);
    QCOMPARE(entry->kind, kind);
    QCOMPARE(entry->size, size);
    QVERIFY(entry->modified > 0);
}

// The pipe has no writer: opening it would block the read for ever.
void TestFolderReader::nothingListedIsOpened()
{
    const auto read = readAll(m_fixture.root());
    QVERIFY(read && read->finished);
    // Checked first, because an empty list of opened files would prove nothing had the entries not
    // been listed.
    QCOMPARE(read->listing.rowCount(), 9);
    QCOMPARE(m_fixture.opened(), QStringList());

    const auto devices = readAll(QStringLiteral("/dev"));
    QVERIFY(devices && devices->finished);
    const auto zero = devices->entry("zero");
    QVERIFY(zero);
    QCOMPARE(zero->kind, FileKind::Device);
    QCOMPARE(m_fixture.opened(), QStringList());
}

void TestFolderReader::undecodableNames()
{
    // Declared before the guard below, so it is destroyed after it: the guard removes the raw name
    // first, and the folder can then be removed with the rest.
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    // QTemporaryDir removes by names Qt decodes, which this one is not.
    const auto removeRaw = qScopeGuard([&] { ::unlink((base + "caf\xe9.txt").constData()); });
    QVERIFY(makeFile(base + "caf\xe9.txt"));
    QVERIFY(makeFile(base + "caf\xc3\xa9.txt"));
    QVERIFY(makeFile(base + "caf\xef\xbf\xbd.txt"));

    const auto read = readAll(dir.path());
    QVERIFY(read && read->finished);
    QCOMPARE(read->listing.rowCount(), 3);
    const auto latin1 = read->entry("caf\xe9.txt");
    const auto utf8 = read->entry("caf\xc3\xa9.txt");
    const auto replacement = read->entry("caf\xef\xbf\xbd.txt");
    QVERIFY(latin1 && utf8 && replacement);
    QVERIFY(!latin1->decodable);
    QCOMPARE(latin1->displayName(), QStringLiteral("caf\\xE9.txt"));
    QVERIFY(utf8->decodable);
    QCOMPARE(utf8->displayName(), QStringLiteral("café.txt"));
    // Decoding bad bytes yields U+FFFD too, so finding that character in the text can't be the
    // test for a bad name. Here it is truly in the name, as EF BF BD.
    QVERIFY(replacement->decodable);
    QCOMPARE(replacement->displayName(), QStringLiteral("caf\uFFFD.txt"));
}

// More entries than one batch holds: several batches, none larger than the
// limit, each sorted on its own.
void TestFolderReader::batches()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + "/nota-";
    // Two full batches leave ten entries over, so at least three batches are needed whatever their
    // sizes.
    const int count = int(2 * FolderReader::batchEntries + 10);
    for (int i = 0; i < count; ++i)
        QVERIFY(makeFile(base + QByteArray::number(i)));

    const auto read = readAll(dir.path());
    QVERIFY(read && read->finished);
    QCOMPARE(read->listing.rowCount(), count);
    QVERIFY(read->batchSizes.size() >= 3);
    for (const std::size_t size : read->batchSizes)
        QVERIFY(size <= FolderReader::batchEntries);
    QVERIFY(read->batchesSorted);
    // The ends of the merged listing show that digits compare as numbers across batches; by plain
    // bytes nota-9 would come after nota-10.
    QCOMPARE(read->listing.entry(0).name, QByteArray("nota-0"));
    QCOMPARE(read->listing.entry(count - 1).name, "nota-" + QByteArray::number(count - 1));
}

void TestFolderReader::aFolderThatCannotBeRead()
{
    QTemporaryDir dir;
    const auto read = readAll(dir.filePath(QStringLiteral("manca")));
    QVERIFY(read);
    // The read ended, since the pointer is set, but through failed and not through finished.
    QVERIFY(!read->finished);
    QCOMPARE(read->error, QStringLiteral("No such file or directory"));
}

void TestFolderReader::aStalledShareHoldsUpNoOtherFolder()
{
    // The counts below are relative to this one.
    const int before = FolderReader::threadsRunning();
    m_share.stall();
    auto stalled = std::make_unique<FolderReader>();
    // The spies must exist before the read starts, or an early signal would go uncounted.
    QSignalSpy notAnswering(stalled.get(), &FolderReader::notAnswering);
    QSignalSpy stalledBatches(stalled.get(), &FolderReader::batchesReady);
    stalled->read(m_share.mount(), italian, {});
    QVERIFY(notAnswering.wait(5000));
    QCOMPARE(stalledBatches.count(), 0);
    QCOMPARE(FolderReader::threadsRunning(), before + 1);

    // Another folder, read while the first still waits (the share stays
    // stalled until it is resumed below), lists to its end.
    const auto other = readAll(m_fixture.root());
    QVERIFY(other && other->finished);
    QCOMPARE(other->listing.rowCount(), 9);

    // The reader goes while its thread still waits; the thread ends later,
    // once the share answers, with nobody left to tell.
    stalled.reset();
    // The count has not dropped, so destroying the reader did not wait for its thread.
    QCOMPARE(FolderReader::threadsRunning(), before + 1);
    m_share.resume();
    // The thread ends some time after the share answers, so the count is polled for up to 10
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(FolderReader::threadsRunning(), before, 10000);

    // And the share, answering again, lists.
    const auto share = readAll(m_share.mount());
    QVERIFY(share && share->finished);
    QVERIFY(share->entry("relazione.txt"));
}

QUENDRO_TEST_MAIN(TestFolderReader)
#include "tst_folderreader.moc"
