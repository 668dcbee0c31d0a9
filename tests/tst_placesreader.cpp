/*
 * Drives PlacesReader with real files in a temporary folder and with a share that can be made to
 * stall, and checks what it tells by signal and what it answers when asked. The fixture is written
 * once; written() names it as Sources, and the tests swap one or more files of that for a pipe, a
 * folder, an oversized file or one on the share. Told records the signals while the QTRY macros
 * turn the event loop. The thread counts of PlacesReader (files) and PathQuery (folder states) are
 * shared by the whole process, so init() waits for both to reach zero before a test starts.
 */
#include "StallingShare.h"
#include "TestMain.h"
#include "rules/MountPlaces.h"
#include "vcl/explorer/model/PathQuery.h"
#include "vcl/explorer/model/PlacesReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using State = PlacesReader::State;

// The places read from files in a temporary folder standing for the user's
// (one of them replaced, row by row, by what would trouble a reader), the
// state of each place's folder, and files and places on a share that stops
// answering.
class TestPlacesReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sources_data();
    void sources();
    void userSources_data();
    void userSources();
    void aPlaceOnAStalledShare();
    void aFileOnAStalledShare();
    void aLaterReadDropsTheEarlier();
    void destroyedWhileItsThreadsWait();
    // QtTest runs this after a failed test too. Without it a QVERIFY that returns while the share
    // is stalled would leave threads waiting, and the next init() would time out. It also runs
    // after tests that stalled nothing, so resume() has to bear being called then.
    void cleanup() { m_share.resume(); }

private:
    // The name must be relative: QTemporaryDir::filePath() gives an empty string for an absolute
    // one.
    QString at(const QString& name) const { return m_dir.filePath(name); }
    PlacesReader::Sources written() const;

    QTemporaryDir m_dir;
    StallingShare m_share;
};

namespace {

// For what must answer: a busy machine may keep a thread from answering
// within the reader's own deadline, which decides nothing here.
constexpr std::chrono::seconds answering{30};
// The same 30 seconds as answering, as the int the QTRY macros take. Tests write ::told because
// their local Told object, named told, hides it.
constexpr int told = 30000; // ms

// What a reader told, in turn.
struct Told
{
    // The lambdas hold this object's address and have no context object, so they run in the thread
    // that emits. A Told must stay where it was built, and must be there whenever its reader
    // emits.
    explicit Told(PlacesReader& reader)
    {
        QObject::connect(&reader, &PlacesReader::placesRead,
                         [this](const QList<Place>& places) { lists.append(places); });
        QObject::connect(&reader, &PlacesReader::placeState,
                         [this](const QString& path, State state) {
                             states.append({path, state});
                         });
    }
    // One entry for each placesRead, oldest first: size() counts the tellings and back() is the
    // latest.
    QList<QList<Place>> lists;
    // Repeats are kept, so a state told twice shows up in the count.
    QList<std::pair<QString, State>> states;
};

// Opening for writing truncates, so writing a name again replaces the file; two tests rewrite
// bookmarks-share this way. False when the file can't be opened or takes fewer bytes than given.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray xbel(const QString& folder, const QString& title)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel>\n <bookmark href=\"file://" +
           folder.toUtf8() + "\">\n  <title>" + title.toUtf8() +
           "</title>\n </bookmark>\n</xbel>\n";
}

// Places as text, label included, so that a failed QCOMPARE of two lists prints something
// readable.
QStringList shown(const QList<Place>& places)
{
    QStringList lines;
    for (const Place& place : places)
        lines.append(place.path + QLatin1String(" = ") + place.label);
    return lines;
}

} // namespace

// A home with two of its three folders, bookmarks of both kinds (one of a
// folder not there, one of a file), an NFS share in the mount table.
void TestPlacesReader::initTestCase()
{
    // A failure in initTestCase() keeps QtTest from running the tests, so they can take the
    // fixture for granted.
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_share.error().isEmpty(), qPrintable(m_share.error()));
    const QDir dir(m_dir.path());
    for (const char* folder :
         {"casa/Scrivania", "casa/Documenti", "progetti", "giochi", "nas", "cartella"})
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    QVERIFY(write(at("nota.txt"), "ciao\n"));
    // $HOME has to come out as Sources::home, which is casa here; the HOME of the process is left
    // as it is. Scaricati is named but was not created, to give a missing place.
    QVERIFY(write(at("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                                        "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n"
                                        "XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"));
    // One bookmark with a label after the space and two without, which are then expected to be
    // labelled with the last part of their path.
    QVERIFY(write(at("bookmarks"), "file://" + at("progetti").toUtf8() + " Progetti\nfile://" +
                                       at("vecchi").toUtf8() + "\nfile://" +
                                       at("nota.txt").toUtf8() + "\n"));
    QVERIFY(write(at("user-places.xbel"), xbel(at("giochi"), QStringLiteral("Giochi"))));
    // The nfs4 line is the one expected to give a place. The root is listed even by rows that name
    // no mount table, so the ext4 line adds nothing to the lists.
    QVERIFY(write(at("mountinfo"),
                  "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
                  "202 28 0:50 / " +
                      at("nas").toUtf8() +
                      " rw,relatime shared:420 - nfs4 nas.example.org:/export rw,hard\n"));
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here: a reader that simply opened it would hang.
    QVERIFY(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600) == 0);

    // Past the limit: a bookmark at the head, one the limit leaves out.
    QByteArray huge = "file://" + at("cartella").toUtf8() + " Cartella\n";
    // Each filler line is 81 bytes (2 + 78 + 1), so the loop stops at the limit or less than 81
    // bytes beyond it, and the bookmark added next lies wholly outside.
    while (huge.size() < placeFileLimit)
        huge += "# " + QByteArray(78, 'x') + '\n';
    huge += "file://" + at("progetti").toUtf8() + " Oltre\n";
    QVERIFY(write(at("huge"), huge));
}

// A thread counts itself out just after it answers: the counts below start
// from none.
void TestPlacesReader::init()
{
    // This runs before each data row as well, so a thread left behind by one row is caught at the
    // next.
    QTRY_COMPARE_WITH_TIMEOUT(PlacesReader::threadsRunning(), 0, told);
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, told);
}

// Filled by position: home, user-dirs, GTK's bookmarks, KDE's places, mount table. Callers get
// their own copy and change single fields by name.
PlacesReader::Sources TestPlacesReader::written() const
{
    return {at("casa"), at("user-dirs.dirs"), at("bookmarks"), at("user-places.xbel"),
            at("mountinfo")};
}

void TestPlacesReader::sources_data()
{
    QTest::addColumn<PlacesReader::Sources>("sources");
    // Lines as shown() makes them, in the order the reader must tell them. The missing column
    // holds bare paths instead.
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QStringList>("missing"); // the rest answer

    const QString home = at("casa") + " = casa";
    const QString desktop = at("casa/Scrivania") + " = Scrivania";
    const QString documents = at("casa/Documenti") + " = Documenti";
    const QString downloads = at("casa/Scaricati") + " = Scaricati";
    const QString projects = at("progetti") + " = Progetti";
    const QString old = at("vecchi") + " = vecchi";
    const QString note = at("nota.txt") + " = nota.txt";
    const QString games = at("giochi") + " = Giochi";
    const QString nas = at("nas") + " = nas";
    const QString root = "/ = /";
    // Two folders that don't exist and nota.txt, which does but is a file: a place that is no
    // folder counts as Missing too.
    const QStringList missing = {at("casa/Scaricati"), at("vecchi"), at("nota.txt")};

    PlacesReader::Sources sources = written();
    QTest::newRow("every file as written")
        << sources
        << QStringList{home, desktop, documents, downloads, projects, old, note, games, nas, root}
        << missing;

    const QStringList withoutBookmarks = {home, desktop, documents, downloads, games, nas, root};
    const QStringList missingWithout = {at("casa/Scaricati")};
    // The first element spells out std::pair so that the list's type can be deduced; the others
    // are converted to it. Whatever stands in for the bookmarks, the places of the other files
    // must come out unchanged.
    for (const auto& [row, file] : {std::pair{"bookmarks a named pipe", at("pipe")},
                                    {"bookmarks a folder", at("cartella")},
                                    {"bookmarks missing", at("manca")},
                                    {"bookmarks a device", QString("/dev/null")},
                                    {"bookmarks named nowhere", QString()}}) {
        // Started afresh for each row, so that no change carries over to the next.
        sources = written();
        sources.gtkBookmarksFile = file;
        QTest::newRow(row) << sources << withoutBookmarks << missingWithout;
    }

    sources = written();
    // Cartella, at the head, must be listed; Oltre, past the limit, must not. A file too long is
    // thus cut, not refused.
    sources.gtkBookmarksFile = at("huge");
    QTest::newRow("bookmarks past the limit")
        << sources
        << QStringList{home,  desktop, documents, downloads, at("cartella") + " = Cartella",
                       games, nas,     root}
        << missingWithout;

    // Three files hold another's format and must yield nothing. The bookmarks file stays its own,
    // so its three places remain between home and root.
    sources = written();
    sources.userDirsFile = at("huge");
    sources.kdePlacesFile = at("user-dirs.dirs");
    sources.mountInfoFile = at("user-places.xbel");
    QTest::newRow("each file another's") << sources << QStringList{home, projects, old, note, root}
                                         << QStringList{at("vecchi"), at("nota.txt")};

    // Home and root come from no file. With an empty home, in the next row, the home entry goes
    // and the root stays.
    QTest::newRow("no files named") << PlacesReader::Sources{at("casa"), {}, {}, {}, {}}
                                    << QStringList{home, root} << QStringList();
    QTest::newRow("no home") << PlacesReader::Sources{{}, {}, {}, {}, at("mountinfo")}
                             << QStringList{nas, root} << QStringList();

    // Read to its end although its size says 0.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    // The table differs from one machine to another, so the expected places are worked out with
    // mountPlaces() itself. The row therefore checks that the file is read whole, not how it is
    // parsed.
    QVERIFY(table.open(QIODevice::ReadOnly));
    QStringList mounted = {home};
    mounted.append(shown(mountPlaces(table.readAll(), at("casa"))));
    mounted.append(root);
    QTest::newRow("this process's mount table")
        << PlacesReader::Sources{at("casa"), {}, {}, {}, QStringLiteral("/proc/self/mountinfo")}
        << mounted << QStringList();
}

void TestPlacesReader::sources()
{
    QFETCH(PlacesReader::Sources, sources);
    QFETCH(QStringList, places);
    QFETCH(QStringList, missing);
    PlacesReader reader;
    const Told told(reader);
    reader.read(sources, answering);
    // read() must return before telling anything; the list arrives once the event loop turns, in
    // the wait below.
    QVERIFY(told.lists.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(told.lists.size(), 1, ::told);
    QVERIFY(!reader.isReading());
    QCOMPARE(shown(told.lists.front()), places);
    QCOMPARE(reader.places(), told.lists.front());

    // Each place told once, as Answering or Missing.
    QTRY_COMPARE_WITH_TIMEOUT(told.states.size(), places.size(), ::told);
    // As many states as places were told, and each place is found once with its expected state, so
    // there is no room for a passing NotAnswering. The long deadline keeps a slow machine from
    // causing one.
    for (const Place& place : reader.places()) {
        const State expected = missing.contains(place.path) ? State::Missing : State::Answering;
        QCOMPARE(reader.state(place.path), expected);
        QCOMPARE(told.states.count({place.path, expected}), 1);
    }
    // Not even the named pipe keeps a thread.
    QTRY_COMPARE_WITH_TIMEOUT(PlacesReader::threadsRunning(), 0, ::told);
    // Checked again once the threads are gone: a late answer must not have brought a second list.
    QCOMPARE(told.lists.size(), 1);
}

void TestPlacesReader::userSources_data()
{
    // An empty value in these three columns means the variable is unset.
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("files"); // user-dirs, GTK's, KDE's, the mount table

    const QString mounts = QStringLiteral("/proc/self/mountinfo");
    QTest::newRow("the defaults") << QByteArray("/home/utente") << QByteArray() << QByteArray()
                                  << QStringList{"/home/utente/.config/user-dirs.dirs",
                                                 "/home/utente/.config/gtk-3.0/bookmarks",
                                                 "/home/utente/.local/share/user-places.xbel",
                                                 mounts};
    QTest::newRow("folders of their own")
        << QByteArray("/home/utente") << QByteArray("/etc/utente") << QByteArray("/dati")
        << QStringList{"/etc/utente/user-dirs.dirs", "/etc/utente/gtk-3.0/bookmarks",
                       "/dati/user-places.xbel", mounts};
    QTest::newRow("relative folders, which count for nothing")
        << QByteArray("/home/utente") << QByteArray("conf") << QByteArray("dati")
        << QStringList{"/home/utente/.config/user-dirs.dirs",
                       "/home/utente/.config/gtk-3.0/bookmarks",
                       "/home/utente/.local/share/user-places.xbel", mounts};
    // Without a home the two config paths must be empty, not start at "/.config"; KDE's file still
    // follows its own variable.
    QTest::newRow("no home") << QByteArray() << QByteArray() << QByteArray("/dati")
                             << QStringList{"", "", "/dati/user-places.xbel", mounts};
}

void TestPlacesReader::userSources()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, files);
    // The same order as values below, which is matched to it by index.
    const QList<QByteArray> names = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    QList<QByteArray> saved;
    for (const QByteArray& name : names)
        saved.append(qgetenv(name.constData()));
    const QList<QByteArray> values = {home, config, data};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (values[i].isEmpty())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), values[i]);
    }
    // The result is kept and compared after the variables are set back: a failing QCOMPARE returns
    // at once and would leave the changed ones to later tests.
    const PlacesReader::Sources sources = PlacesReader::userSources();
    for (qsizetype i = 0; i < names.size(); ++i)
        qputenv(names[i].constData(), saved[i]);

    // With HOME unset this must be empty. QDir::homePath() would give the root folder instead.
    QCOMPARE(sources.home, QString::fromUtf8(home));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{sources.userDirsFile, sources.gtkBookmarksFile, sources.kdePlacesFile,
                          sources.mountInfoFile}),
             files);
}

// The share's place is told not answering, and then answering once the
// share answers; the others answer meanwhile.
void TestPlacesReader::aPlaceOnAStalledShare()
{
    // The bookmarks file itself is in the temporary folder and reads normally; what stalls is the
    // query about the folder it names.
    QVERIFY(write(at("bookmarks-share"), "file://" + m_share.mount().toUtf8() + " Condivisa\n"));
    PlacesReader::Sources sources = written();
    sources.gtkBookmarksFile = at("bookmarks-share");
    // Stalled before the read starts, so the query can't slip through. Until resume(), this thread
    // must not touch files on the share, or it would wait as well.
    m_share.stall();
    PlacesReader reader;
    const Told told(reader);
    reader.read(sources); // the reader's own deadline
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(m_share.mount()), State::NotAnswering, ::told);
    QVERIFY(reader.places().contains(Place{m_share.mount(), QStringLiteral("Condivisa")}));
    for (const char* folder : {"casa", "casa/Scrivania", "giochi", "nas"})
        QTRY_COMPARE_WITH_TIMEOUT(reader.state(at(QLatin1String(folder))), State::Answering,
                                  ::told);
    // The one thread left is the query stuck on the share; those of the other places have ended.
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 1, ::told);

    // Read again while the share still stalls: not answering at once, no
    // second thread.
    reader.read(sources, std::chrono::hours(1));
    // The second read has an hour's deadline, so NotAnswering within this 30 second wait can't
    // come from time running out.
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(m_share.mount()), State::NotAnswering, ::told);
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 1, ::told);

    m_share.resume();
    // No new read() is made: the answer of the query that was waiting must change the state by
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(m_share.mount()), State::Answering, ::told);
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, ::told);
}

// KDE's file is on the stalled share: the other files' places are told
// without it, and told again with it once the share answers.
void TestPlacesReader::aFileOnAStalledShare()
{
    // Written through the backing folder outside the mount, and read by the reader through the
    // mount.
    QVERIFY(write(m_share.outside() + "/backing/user-places.xbel",
                  xbel(at("giochi"), QStringLiteral("Giochi"))));
    PlacesReader::Sources sources = written();
    sources.kdePlacesFile = m_share.path("user-places.xbel");
    // Giochi is named by KDE's file alone and Progetti by GTK's, so they show which of the two has
    // been read.
    const Place games = {at("giochi"), QStringLiteral("Giochi")};
    const Place projects = {at("progetti"), QStringLiteral("Progetti")};
    m_share.stall();
    PlacesReader reader;
    const Told told(reader);
    reader.read(sources); // the reader's own deadline
    // On a busy machine the deadline may pass before some other file too.
    QTRY_VERIFY_WITH_TIMEOUT(!told.lists.isEmpty() && told.lists.back().contains(projects) &&
                                 told.lists.back().size() == 9,
                             ::told);
    // Nine places are the full ten without Giochi. The reader still counts as reading, since KDE's
    // file is outstanding although its deadline has passed.
    QVERIFY(!told.lists.back().contains(games));
    QVERIFY(reader.isReading());
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(projects.path), State::Answering, ::told);

    // Counted before the share resumes, so that exactly one more list can be asked for, however
    // many came before.
    const qsizetype tellings = told.lists.size();
    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(told.lists.size(), tellings + 1, ::told);
    QVERIFY(!reader.isReading());
    // By index: 0 home, 1 to 3 the user's folders, 4 to 6 GTK's bookmarks, 7 KDE's Giochi, 8 nas,
    // 9 root.
    QCOMPARE(told.lists.back().size(), 10);
    QCOMPARE(told.lists.back().at(7), games); // after GTK's, as openDialogPlaces() orders
    QTRY_COMPARE_WITH_TIMEOUT(reader.state(games.path), State::Answering, ::told);
}

// The first read's KDE file is on the stalled share: its places, which come
// once the share answers, are never told.
void TestPlacesReader::aLaterReadDropsTheEarlier()
{
    // None of the second read's files names cartella, so any sign of it below would come from the
    // first read.
    QVERIFY(write(m_share.outside() + "/backing/altro.xbel",
                  xbel(at("cartella"), QStringLiteral("Altro"))));
    PlacesReader::Sources first = written();
    first.kdePlacesFile = m_share.path("altro.xbel");
    m_share.stall();
    PlacesReader reader;
    const Told told(reader);
    // The event loop doesn't turn between the two reads, and the long deadline keeps the first
    // from telling a partial list by timeout.
    reader.read(first, answering);
    reader.read(written(), answering);
    QTRY_COMPARE_WITH_TIMEOUT(told.lists.size(), 1, ::told);
    // The first read's full list would have ten places too, with Altro in place of Giochi; the
    // states checked at the end tell them apart.
    QCOMPARE(told.lists.front().size(), 10);

    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(PlacesReader::threadsRunning(), 0, ::told);
    // The wait above ends as soon as the count is zero. This delivers what is still queued for
    // this thread, so that a late telling would be seen by the checks below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.lists.size(), 1);
    for (const auto& [path, state] : told.states)
        QVERIFY2(path != at("cartella"), qPrintable(path));
}

// The threads outlive the reader and end once the share answers, telling
// nobody (the sanitizer build sees a thread that tells a reader gone).
void TestPlacesReader::destroyedWhileItsThreadsWait()
{
    // Both kinds of thread are made to wait: a PathQuery on the share's folder and a PlacesReader
    // thread on KDE's file.
    QVERIFY(write(at("bookmarks-share"), "file://" + m_share.mount().toUtf8() + " Condivisa\n"));
    QVERIFY(write(m_share.outside() + "/backing/user-places.xbel",
                  xbel(at("giochi"), QStringLiteral("Giochi"))));
    PlacesReader::Sources sources = written();
    sources.gtkBookmarksFile = at("bookmarks-share");
    sources.kdePlacesFile = m_share.path("user-places.xbel");
    m_share.stall();
    // On the heap, so that it can be destroyed halfway through the test.
    auto reader = std::make_unique<PlacesReader>();
    reader->read(sources);
    // These two waits make sure that both threads are stuck before the reader goes.
    QTRY_COMPARE_WITH_TIMEOUT(reader->state(m_share.mount()), State::NotAnswering, ::told);
    QTRY_COMPARE_WITH_TIMEOUT(PlacesReader::threadsRunning(), 1, ::told);
    // The share is still stalled here, so a destructor that waited for its threads would hang
    // before resume() is reached.
    reader.reset();
    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(PlacesReader::threadsRunning(), 0, ::told);
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, ::told);
    // Anything still queued is delivered now, within the test, where a telling to the destroyed
    // reader would show.
    QCoreApplication::sendPostedEvents();
}

// The class has Q_OBJECT in a .cpp file, so moc's output is included here, after the class
// definition it needs.
QUENDRO_TEST_MAIN(TestPlacesReader)
#include "tst_placesreader.moc"
