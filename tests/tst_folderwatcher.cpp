/*
 * Makes real changes in temporary folders and on a stallable share, and checks what a
 * FolderWatcher signals about them. Most cases build a folder, connect a Told to the watcher, wait
 * for the watching signal, change something with plain system calls, and wait for a marker file
 * before judging what Told has recorded. The signals arrive while the test thread runs its event
 * loop, so loops that only write files leave handovers pending on purpose. Since the count of
 * running threads is shared by all watchers, init() waits for it to reach zero before a case
 * starts. The last case puts a FolderModel behind the watcher and checks its rows.
 */
#include "StallingShare.h"
#include "TestMain.h"
#include "vcl/explorer/model/FolderModel.h"
#include "vcl/explorer/model/FolderWatcher.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QHash>
#include <QPersistentModelIndex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUtf8StringView>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Watching real folders on the watcher's threads: what changes in them as
// the watcher tells it, bursts of changes, the folder going, and a share that
// stops answering.
class TestFolderWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void changes_data();
    void changes();
    void aBurstIsToldInFewHandovers();
    void theFolderGoes_data();
    void theFolderGoes();
    void foldersThatCannotBeWatched_data();
    void foldersThatCannotBeWatched();
    void watchingAnotherFolderStopsTheOld();
    void goneWhileChangesArePending_data();
    void goneWhileChangesArePending();
    void aStalledShareHoldsUpNothing();
    void aModelFollowsTheFolder();
    // A QVERIFY that fails while the share is stalled leaves its case at once, so the share is
    // made to answer here, after every case. Otherwise the threads waiting on it would keep init()
    // of the next case from ever counting zero.
    void cleanup() { m_share.resume(); }

private:
    // One share serves the whole run; initTestCase() checks that it came up before any case uses
    // it.
    StallingShare m_share;
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int patience = 20000; // ms; only ever waited out by a fault

const QLocale italian(QLocale::Italian, QLocale::Italy);

// Paths go to the system calls and to the watcher as bytes, because a Linux file name need not be
// decodable text.
QByteArray bytesOf(const QString& path)
{
    return QFile::encodeName(path);
}

// Creates the file if it is not there. The default flag empties an existing file first, while
// O_APPEND in its place keeps the content and writes after it.
bool writeFile(const QByteArray& path, const QByteArray& content, int flags = O_TRUNC)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure. The result is kept until after close(), so that the
    // descriptor is closed either way and an error reported only by close() still fails the call.
    const bool written =
        ::write(fd, content.constData(), std::size_t(content.size())) == ssize_t(content.size());
    return ::close(fd) == 0 && written;
}

// What a watcher told: each name's last state (none once told removed).
struct Told
{
    // The slots capture this and have no context object, so they run directly in the thread that
    // emits and stay connected as long as the watcher lives. A Told must therefore keep its
    // address and still exist whenever the watcher signals, and as its members have no lock, the
    // signals have to come in the test's thread.
    explicit Told(FolderWatcher& watcher)
    {
        QObject::connect(&watcher, &FolderWatcher::watching, [this] { watching = true; });
        QObject::connect(&watcher, &FolderWatcher::removed,
                         [this](const QList<QByteArray>& removed) {
                             // A removed name stays in the hash with an empty state, which keeps
                             // "told removed" apart from "never told".
                             for (const QByteArray& name : removed) {
                                 names.insert(name, std::nullopt);
                                 ++times[name];
                             }
                         });
        QObject::connect(&watcher, &FolderWatcher::changed,
                         [this](const QList<FolderEntry>& entries) {
                             ++handovers;
                             lastAt = Clock::now();
                             for (const FolderEntry& entry : entries) {
                                 names.insert(entry.name, entry);
                                 ++times[entry.name];
                             }
                         });
        QObject::connect(&watcher, &FolderWatcher::folderGone, [this] { gone = true; });
        QObject::connect(&watcher, &FolderWatcher::failed,
                         [this](const QString& reason) { error = reason; });
    }

    // False both for a name told removed and for one never told, since value() gives an empty
    // optional for an unknown name.
    bool has(const QByteArray& name) const { return names.value(name).has_value(); }
    bool toldRemoved(const QByteArray& name) const
    {
        // contains() is needed here: without it, a name the watcher never mentioned would pass for
        // a removed one.
        return names.contains(name) && !names.value(name);
    }

    QHash<QByteArray, std::optional<FolderEntry>> names;
    QHash<QByteArray, int> times; // how often each name was told
    int handovers = 0;            // of changed entries
    Clock::time_point lastAt;     // when the last of those came
    bool watching = false;
    bool gone = false;
    QString error;
};

// Gives false if the folder is not being watched within the patience. The Told must already be
// connected to this watcher, and must be a fresh one for each folder: its watching flag is never
// set back, so a used one would end the wait at once.
bool startWatching(FolderWatcher& watcher, const Told& told, const QByteArray& folder)
{
    watcher.watch(folder);
    return QTest::qWaitFor([&] { return told.watching; }, patience);
}

// Events of a folder are told in the order they happened, so once a file
// made last is told, all that happened before it has been.
bool settled(const Told& told, const QByteArray& folder)
{
    // The counter outlives the call, so each marker has a new name (zz-segnale-1, then
    // zz-segnale-2) and one told earlier cannot end a later wait.
    static int made = 0;
    const QByteArray name = "zz-segnale-" + QByteArray::number(++made);
    return writeFile(folder + '/' + name, {}) &&
           QTest::qWaitFor([&] { return told.has(name); }, patience);
}

// What changes() does to the folder, one value for each branch of its switch.
enum class Change {
    CreateFile,
    CreateFolder,
    Delete,
    RenameWithin,
    MoveIn,
    MoveOut,
    Append,
    SetTime,
    MakeLinkDangle,
    CreateThenDelete,
    ReplaceByFolder,
};

// A whole number of seconds, so that dividing by 1000 for utimensat() loses nothing and the time
// told can be compared exactly.
constexpr qint64 aTime = 978307200000; // 2001-01-01, in ms

} // namespace

void TestFolderWatcher::initTestCase()
{
    // Without the share the stalling case means nothing, so a share that failed to start stops the
    // run here with its own reason.
    QVERIFY2(m_share.error().isEmpty(), qPrintable(m_share.error()));
    QVERIFY(m_share.put(QStringLiteral("relazione.txt")));
}

// Each case counts the threads from none: those of the cases before have
// ended.
void TestFolderWatcher::init()
{
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(), 0, patience);
}

// Each row names the entry to look up afterwards and the last state it must have. Sizes are in
// bytes and are given for files only; folders, broken links and removed names carry -1.
void TestFolderWatcher::changes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<FileKind>("kind"); // Missing: told removed
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("removedToo"); // another name told removed
    QTest::addColumn<bool>("mayBeUntold");      // removed, or not told at all

    const QByteArray none;
    QTest::newRow("file created") << Change::CreateFile << QByteArray("nuovo.txt") << FileKind::File
                                  << qint64(3) << none << false;
    // In UTF-8 the byte 0xe9 opens a sequence of three bytes, and the dot after it cannot continue
    // one, so the name is not valid. It must still arrive byte for byte, marked as not decodable.
    QTest::newRow("name not UTF-8") << Change::CreateFile << QByteArray("caf\xe9.txt")
                                    << FileKind::File << qint64(3) << none << false;
    QTest::newRow("folder created") << Change::CreateFolder << QByteArray("cartella")
                                    << FileKind::Folder << qint64(-1) << none << false;
    QTest::newRow("file deleted") << Change::Delete << QByteArray("vecchio.txt")
                                  << FileKind::Missing << qint64(-1) << none << false;
    // One rename has to be told as two things: the new name as a file with the 5 bytes of "ciao"
    // and its newline, and the old name as removed.
    QTest::newRow("renamed within")
        << Change::RenameWithin << QByteArray("rinominato.txt") << FileKind::File << qint64(5)
        << QByteArray("vecchio.txt") << false;
    QTest::newRow("moved in from outside") << Change::MoveIn << QByteArray("fuori.txt")
                                           << FileKind::File << qint64(6) << none << false;
    QTest::newRow("moved out") << Change::MoveOut << QByteArray("vecchio.txt") << FileKind::Missing
                               << qint64(-1) << none << false;
    // The 5 bytes already there and the 7 of "ancora" with its newline make 12.
    QTest::newRow("file written") << Change::Append << QByteArray("vecchio.txt") << FileKind::File
                                  << qint64(12) << none << false;
    QTest::newRow("time set") << Change::SetTime << QByteArray("vecchio.txt") << FileKind::File
                              << qint64(5) << none << false;
    QTest::newRow("link made dangling") << Change::MakeLinkDangle << QByteArray("collegamento")
                                        << FileKind::BrokenLink << qint64(-1) << none << false;
    // Both answers are right here: the file may be gone before the watcher looks at it, and then
    // there may be nothing to tell.
    QTest::newRow("created then deleted") << Change::CreateThenDelete << QByteArray("effimero.txt")
                                          << FileKind::Missing << qint64(-1) << none << true;
    // The name is the same before and after, so only the kind shows whether the last state was
    // told.
    QTest::newRow("file replaced by a folder")
        << Change::ReplaceByFolder << QByteArray("vecchio.txt") << FileKind::Folder << qint64(-1)
        << none << false;
}

void TestFolderWatcher::changes()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, name);
    QFETCH(FileKind, kind);
    QFETCH(qint64, size);
    QFETCH(QByteArray, removedToo);
    QFETCH(bool, mayBeUntold);

    QTemporaryDir dir;
    const QByteArray base = bytesOf(dir.path());
    // The outside folder is a sibling under the same temporary folder, which keeps both on one
    // file system; rename() cannot move a file from one file system to another.
    const QByteArray folder = base + "/osservata";
    const QByteArray outside = base + "/fuori";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0 && ::mkdir(outside.constData(), 0755) == 0);
    QVERIFY(writeFile(folder + "/vecchio.txt", "ciao\n"));
    QVERIFY(writeFile(folder + "/bersaglio.txt", "bersaglio\n"));
    // The target is relative, so it is looked up beside the link. It exists at first, which lets
    // MakeLinkDangle turn a good link into a broken one.
    QVERIFY(::symlink("bersaglio.txt", (folder + "/collegamento").constData()) == 0);
    QVERIFY(writeFile(outside + "/fuori.txt", "fuori\n"));
    const QByteArray path = folder + '/' + name;
    // QTemporaryDir removes by names Qt decodes, which some are not.
    const auto removeRaw = qScopeGuard([&] { ::unlink(path.constData()); });

    FolderWatcher watcher;
    const Told told(watcher);
    // All that the case starts from is made before the watch, so that making it is not among the
    // changes being tested.
    QVERIFY(startWatching(watcher, told, folder));

    const QByteArray old = folder + "/vecchio.txt";
    switch (change) {
    case Change::CreateFile:
        QVERIFY(writeFile(path, "uno"));
        break;
    case Change::CreateFolder:
        QVERIFY(::mkdir(path.constData(), 0755) == 0);
        break;
    case Change::Delete:
        QVERIFY(::unlink(path.constData()) == 0);
        break;
    case Change::RenameWithin:
        QVERIFY(::rename(old.constData(), path.constData()) == 0);
        break;
    case Change::MoveIn:
        QVERIFY(::rename((outside + '/' + name).constData(), path.constData()) == 0);
        break;
    case Change::MoveOut:
        QVERIFY(::rename(path.constData(), (outside + '/' + name).constData()) == 0);
        break;
    case Change::Append:
        // Passing O_APPEND replaces the default O_TRUNC; with that, the size would end at 7 and
        // not 12.
        QVERIFY(writeFile(path, "ancora\n", O_APPEND));
        break;
    case Change::SetTime: {
        // The access time comes first and the modification time second; only the second is
        // compared below.
        const timespec times[2] = {{aTime / 1000, 0}, {aTime / 1000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, path.constData(), times, 0) == 0);
        break;
    }
    case Change::MakeLinkDangle: {
        // As ln -sf does it: a new link renamed over the old one.
        const QByteArray made = folder + "/.collegamento.nuovo";
        QVERIFY(::symlink("manca.txt", made.constData()) == 0);
        QVERIFY(::rename(made.constData(), path.constData()) == 0);
        break;
    }
    case Change::CreateThenDelete:
        QVERIFY(writeFile(path, "breve"));
        QVERIFY(::unlink(path.constData()) == 0);
        break;
    case Change::ReplaceByFolder:
        // No event loop runs between the two calls, so both changes can reach the watcher close
        // together.
        QVERIFY(::unlink(path.constData()) == 0);
        QVERIFY(::mkdir(path.constData(), 0755) == 0);
        break;
    }
    // The marker comes after the change, so the checks below look at a finished account. Checked
    // earlier, a missing name could merely be one that is still on its way.
    QVERIFY(settled(told, folder));

    if (kind == FileKind::Missing) {
        QVERIFY2(told.toldRemoved(name) || (mayBeUntold && !told.names.contains(name)),
                 name.constData());
    } else {
        const std::optional<FolderEntry> entry = told.names.value(name);
        QVERIFY2(entry, name.constData());
        QCOMPARE(entry->name, name);
        QCOMPARE(entry->kind, kind);
        QCOMPARE(entry->size, size);
        // The expected flag is worked out from the bytes of the name, so it is false for the row
        // with the 0xe9 byte and true for plain ASCII names.
        QCOMPARE(entry->decodable, QUtf8StringView(name).isValidUtf8());
        if (change == Change::SetTime)
            QCOMPARE(entry->modified, aTime);
        else
            QVERIFY(entry->modified > 0);
    }
    if (!removedToo.isEmpty())
        QVERIFY(told.toldRemoved(removedToo));
    QVERIFY(told.error.isEmpty());
    QVERIFY(!told.gone);
}

// A program making thousands of files while the window's thread runs: every
// name arrives, in handovers no more frequent than the interval, and a file
// written all along is told no more often, its last size last.
void TestFolderWatcher::aBurstIsToldInFewHandovers()
{
    QTemporaryDir dir;
    const QByteArray folder = bytesOf(dir.path());
    FolderWatcher watcher;
    const Told told(watcher);
    QVERIFY(startWatching(watcher, told, folder));

    constexpr int files = 2000;
    const QByteArray line = "una riga\n";
    const QByteArray log = "registro.log";
    // Taken before the writer starts, so that the time measured from here covers every handover of
    // the burst.
    const Clock::time_point burst = Clock::now();
    bool written = true;
    // The writing has a thread of its own so that this one can run the event loop and receive
    // handovers meanwhile. The flag written belongs to that thread until join(), and is read here
    // only afterwards.
    std::thread writer([&] {
        for (int i = 0; i < files; ++i) {
            written = written && writeFile(folder + "/nota-" + QByteArray::number(i), line);
            written = written && writeFile(folder + '/' + log, line, O_APPEND);
        }
    });
    // A failing QVERIFY returns from the case, and destroying a std::thread that is still joinable
    // ends the whole program. The guard is declared after the locals the writer refers to, so it
    // joins before they are destroyed.
    const auto joined = qScopeGuard([&] {
        if (writer.joinable())
            writer.join();
    });
    // Done when all 2000 notes and the log are known, 2001 names, and the log is told at its full
    // size: 2000 lines of 9 bytes, or 18000. The name count alone would not do, because the log is
    // told before it has finished growing.
    const auto allTold = [&] {
        const std::optional<FolderEntry> logEntry = told.names.value(log);
        return told.names.size() == files + 1 && logEntry && logEntry->size == files * line.size();
    };
    QVERIFY(QTest::qWaitFor(allTold, patience * 3));
    // Runs to the last handover and not to the end of the wait, which would loosen the limit. If
    // it comes to ten and a half intervals, the limit below is 1 + 10 = 11 handovers.
    const auto took = told.lastAt - burst;
    writer.join();
    QVERIFY(written);

    for (int i = 0; i < files; ++i) {
        const QByteArray name = "nota-" + QByteArray::number(i);
        QVERIFY2(told.has(name), name.constData());
        QCOMPARE(told.names.value(name)->size, line.size());
    }
    // The first handover may come at once, each later one an interval after
    // the one before, and the last was told took ms after the burst began.
    const auto most = int(1 + took / FolderWatcher::handOverInterval);
    qInfo("%d files in %lld ms: %d handovers (at most %d), the log told %d times", files,
          qint64(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
          told.handovers, most, told.times.value(log));
    QVERIFY(told.handovers <= most);
    // Told counts entries and not signals, so a log listed twice within one handover would count
    // twice here.
    QVERIFY(told.times.value(log) <= most);
}

void TestFolderWatcher::theFolderGoes_data()
{
    QTest::addColumn<bool>("deleted"); // else moved away
    QTest::newRow("deleted with what it held") << true;
    QTest::newRow("moved away") << false;
}

void TestFolderWatcher::theFolderGoes()
{
    QFETCH(bool, deleted);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("osservata"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(bytesOf(folder) + "/dentro.txt", "dentro"));
    FolderWatcher watcher;
    const Told told(watcher);
    QVERIFY(startWatching(watcher, told, bytesOf(folder)));
    // The count is already one here, so the zero awaited at the end shows that the thread ended
    // and not that it never ran.
    QCOMPARE(FolderWatcher::threadsRunning(), 1);

    // Deleting also takes away the file inside, whereas after a rename the folder lives on under
    // another name. Either way the path that was being watched no longer leads to it.
    if (deleted)
        QVERIFY(QDir(folder).removeRecursively());
    else
        QVERIFY(QDir().rename(folder, dir.filePath(QStringLiteral("altrove"))));
    QTRY_VERIFY_WITH_TIMEOUT(told.gone, patience);
    QVERIFY(told.error.isEmpty());
    // The watcher object still exists here, so its thread must end by itself once the folder has
    // gone.
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(), 0, patience);
}

void TestFolderWatcher::foldersThatCannotBeWatched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The reasons are the C library's own texts for ENOENT and ENOTDIR in its default English
    // form.
    QTest::newRow("missing") << QStringLiteral("manca")
                             << QStringLiteral("No such file or directory");
    QTest::newRow("a file") << QStringLiteral("file.txt") << QStringLiteral("Not a directory");
}

void TestFolderWatcher::foldersThatCannotBeWatched()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(writeFile(bytesOf(dir.filePath(QStringLiteral("file.txt"))), "testo"));
    FolderWatcher watcher;
    const Told told(watcher);
    // Calls watch() directly, since startWatching() would wait for a signal that must not come
    // here.
    watcher.watch(dir.filePath(name));
    QTRY_COMPARE_WITH_TIMEOUT(told.error, reason, patience);
    QVERIFY(!told.watching && !told.gone);
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(), 0, patience);
}

// Nothing of the folder watched before is told once watch() moves on, not
// even what its thread handed over just before; an empty path only stops.
void TestFolderWatcher::watchingAnotherFolderStopsTheOld()
{
    QTemporaryDir first;
    QTemporaryDir second;
    FolderWatcher watcher;
    const Told told(watcher);
    QVERIFY(startWatching(watcher, told, bytesOf(first.path())));
    // These writes run no event loop, so whatever the thread hands over meanwhile may still be
    // waiting when the watcher is moved on.
    for (int i = 0; i < 200; ++i)
        QVERIFY(writeFile(bytesOf(first.filePath(QStringLiteral("prima-%1").arg(i))), "1"));
    // A second Told on the same watcher, made just before the switch, records only what is
    // delivered from then on. The first one stays connected but is not looked at again.
    const Told toldAfter(watcher);
    QVERIFY(startWatching(watcher, toldAfter, bytesOf(second.path())));
    // Written to the old folder after the new watch is in place, and before the marker in the new
    // one, so a thread still telling the old folder has time to show itself.
    QVERIFY(writeFile(bytesOf(first.filePath(QStringLiteral("dopo.txt"))), "1"));
    QVERIFY(writeFile(bytesOf(second.filePath(QStringLiteral("seconda.txt"))), "2"));
    QVERIFY(settled(toldAfter, bytesOf(second.path())));
    QVERIFY(toldAfter.has("seconda.txt"));
    for (auto name = toldAfter.names.keyBegin(); name != toldAfter.names.keyEnd(); ++name)
        QVERIFY2(!name->startsWith("prima-") && *name != "dopo.txt", name->constData());
    // Watching the second folder takes one thread, so a count of one means that the thread of the
    // first has ended.
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(), 1, patience);

    watcher.watch(QByteArray());
    QCOMPARE(watcher.folder(), QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(), 0, patience);
}

// How the watcher leaves its folder: destroyed from outside, destroyed within its own signal, or
// sent to another folder within its own signal.
enum class Going { Destroyed, DestroyedBySlot, MovedOnBySlot };

void TestFolderWatcher::goneWhileChangesArePending_data()
{
    QTest::addColumn<Going>("going");
    QTest::newRow("destroyed") << Going::Destroyed;
    QTest::newRow("destroyed by its own slot") << Going::DestroyedBySlot;
    QTest::newRow("moved on by its own slot") << Going::MovedOnBySlot;
}

// The thread may be handing changes over as the watcher goes: the sanitizer
// build tells any use of what has gone.
void TestFolderWatcher::goneWhileChangesArePending()
{
    QFETCH(Going, going);
    QTemporaryDir dir;
    QTemporaryDir other;
    const QByteArray folder = bytesOf(dir.path());
    for (int i = 0; i < 500; ++i)
        QVERIFY(writeFile(folder + "/vecchia-" + QByteArray::number(i), "x"));
    // Held by pointer so that a slot can destroy it in the middle of the case.
    auto watcher = std::make_unique<FolderWatcher>();
    const Told told(*watcher);
    QVERIFY(startWatching(*watcher, told, folder));
    bool slotRan = false;
    int toldSince = 0; // after the slot moved on, which the other folder gives nothing to tell
    // Counts signals only once slotRan is set. Qt calls slots in the order they were connected,
    // and this one is connected to removed before the slot that moves on, so the signal that sets
    // the flag is not counted itself; a changed signal following it from the same handover would
    // be.
    const auto count = [&] { toldSince += slotRan ? 1 : 0; };
    QObject::connect(watcher.get(), &FolderWatcher::removed, count);
    QObject::connect(watcher.get(), &FolderWatcher::changed, count);
    QObject::connect(watcher.get(), &FolderWatcher::removed, [&] {
        slotRan = true;
        if (going == Going::DestroyedBySlot)
            watcher.reset();
        else if (going == Going::MovedOnBySlot)
            watcher->watch(bytesOf(other.path()));
    });
    // Each handover both removes and adds, so that the slot goes between
    // the two.
    for (int i = 0; i < 500; ++i) {
        QVERIFY(::unlink((folder + "/vecchia-" + QByteArray::number(i)).constData()) == 0);
        QVERIFY(writeFile(folder + "/nuova-" + QByteArray::number(i), "x"));
    }
    // No event loop has run since the files were changed, so the watcher is destroyed while
    // handovers may be waiting. The other two ways need the loop to run, because their slot has to
    // be called first.
    if (going == Going::Destroyed)
        watcher.reset();
    else
        QTRY_VERIFY_WITH_TIMEOUT(slotRan, patience);
    // A handover already posted is dropped, not delivered to what is gone.
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(),
                              going == Going::MovedOnBySlot ? 1 : 0, patience);
    if (going == Going::MovedOnBySlot) {
        QCOMPARE(watcher->folder(), bytesOf(other.path()));
        // Delivers whatever is still posted, so that a leftover handover of the old folder would
        // raise the count before it is compared.
        QCoreApplication::processEvents();
        QCOMPARE(toldSince, 0);
    }
}

// Everything here runs on the test's own thread, so a watch() or a destructor that waited for the
// share would stop the case itself.
void TestFolderWatcher::aStalledShareHoldsUpNothing()
{

    // A watch put in place, then the share stalls under it.
    auto inPlace = std::make_unique<FolderWatcher>();
    const Told toldInPlace(*inPlace);
    QVERIFY(startWatching(*inPlace, toldInPlace, bytesOf(m_share.mount())));

    // A watch asked for while the share is stalled.
    m_share.stall();
    auto stalled = std::make_unique<FolderWatcher>();
    const Told toldStalled(*stalled);
    stalled->watch(m_share.mount());
    // Compared without waiting: both threads must already be counted when watch() returns, even
    // though the share has not answered the second.
    QCOMPARE(FolderWatcher::threadsRunning(), 2);

    // Another folder, watched meanwhile, is told what changes in it.
    {
        // The block destroys this third watcher at its end, before the share is made to answer.
        QTemporaryDir dir;
        FolderWatcher other;
        const Told told(other);
        QVERIFY(startWatching(other, told, bytesOf(dir.path())));
        QVERIFY(settled(told, bytesOf(dir.path())));
    }
    // The event loop ran during the waits in the block above, so a watching signal for the stalled
    // folder would have been delivered by now.
    QVERIFY(!toldStalled.watching);

    // Both watchers go while the share stays stalled; their threads end
    // once it answers, with nobody left to tell.
    inPlace.reset();
    // The share answers only on the next line, so neither of these destructors may wait for its
    // thread to end.
    stalled.reset();
    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(FolderWatcher::threadsRunning(), 0, patience);
}

// The pair as the Open dialog wires it, through queued connections: the
// rows follow what happens in the folder, a growing file's size in place.
// A signal's type that the queue could not carry would warn, which fails the
// case (TestMain).
void TestFolderWatcher::aModelFollowsTheFolder()
{
    QTemporaryDir dir;
    const QByteArray folder = bytesOf(dir.path());
    QVERIFY(writeFile(folder + "/vecchio.txt", "ciao\n"));
    QVERIFY(writeFile(folder + "/cresce.log", "inizio\n"));

    FolderModel model(italian);
    // Checks the model's signals and indexes for consistency at each change, besides what the case
    // compares itself.
    const QAbstractItemModelTester tester(&model);
    FolderWatcher watcher;
    QSignalSpy watching(&watcher, &FolderWatcher::watching);
    connect(&watcher, &FolderWatcher::removed, &model, &FolderModel::removeEntries,
            Qt::QueuedConnection);
    // The signal carries a list and the model takes one entry at a time, hence the lambda. Naming
    // the model as context lets the connection be queued and ends it if the model goes.
    connect(
        &watcher, &FolderWatcher::changed, &model,
        [&model](const QList<FolderEntry>& entries) {
            for (const FolderEntry& entry : entries)
                model.updateEntry(entry);
        },
        Qt::QueuedConnection);
    // Watched before it is read, so that nothing made meanwhile is missed.
    watcher.watch(folder);
    QVERIFY(watching.wait(patience));
    // Made before setFolder(), so that the signal is recorded however soon it comes.
    QSignalSpy loaded(&model, &FolderModel::loaded);
    model.setFolder(folder);
    QVERIFY(loaded.wait(patience));

    const auto rowOf = [&model](const QByteArray& name) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.entry(row).name == name)
                return row;
        return -1;
    };
    // Gives the names in row order, so each comparison checks the place of a row as well as its
    // presence.
    const auto names = [&model] {
        QByteArrayList all;
        for (int row = 0; row < model.rowCount(); ++row)
            all.append(model.entry(row).name);
        return all;
    };
    QCOMPARE(names(), QByteArrayList({"cresce.log", "vecchio.txt"}));

    QVERIFY(writeFile(folder + "/nuovo.txt", "uno"));
    QTRY_COMPARE_WITH_TIMEOUT(names(), QByteArrayList({"cresce.log", "nuovo.txt", "vecchio.txt"}),
                              patience);
    // The renamed file has to leave the middle row and come up as the first.
    QVERIFY(::rename((folder + "/nuovo.txt").constData(), (folder + "/altro.txt").constData()) ==
            0);
    QTRY_COMPARE_WITH_TIMEOUT(names(), QByteArrayList({"altro.txt", "cresce.log", "vecchio.txt"}),
                              patience);
    QVERIFY(::unlink((folder + "/vecchio.txt").constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(names(), QByteArrayList({"altro.txt", "cresce.log"}), patience);

    // Follows the file should its row number change, so the checks below look at the same row
    // object throughout.
    const QPersistentModelIndex growing = model.index(rowOf("cresce.log"), 0);
    // These two spies tell an update in place from a row that is moved, or removed and inserted
    // again; the final size alone would look the same.
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removedRows(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(writeFile(folder + "/cresce.log", QByteArray(4000, 'x'), O_APPEND));
    // The 7 bytes of "inizio" with its newline and the 4000 appended make 4007.
    QTRY_COMPARE_WITH_TIMEOUT(model.entry(growing.row()).size, qint64(4007), patience);
    QCOMPARE(model.entry(growing.row()).name, QByteArray("cresce.log"));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(removedRows.count(), 0);
    QCOMPARE(model.rowCount(), 2);
}

QUENDRO_TEST_MAIN(TestFolderWatcher)
#include "tst_folderwatcher.moc"
