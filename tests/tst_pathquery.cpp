#include "FileKindFixture.h"
#include "StallingShare.h"
#include "TestMain.h"
#include "vcl/explorer/model/FolderEntry.h"
#include "vcl/explorer/model/PathQuery.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// Facts of paths told from the event loop, and a share that stops answering
// holding up neither the caller nor the other paths.
class TestPathQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void facts_data();
    void facts();
    void severalPathsInOrder();
    void nothingToAsk();
    void aLaterAskDropsTheEarlier();
    void aStalledShareIsNotAnsweredAndNotAskedAgain();
    void destroyedWhileItsThreadWaits();
    void cleanup() { m_share.resume(); }

private:
    QByteArray latin1Name() const { return QFile::encodeName(m_latin1.path()) + "/caf\xe9.txt"; }

    FileKindFixture m_fixture;
    QTemporaryDir m_latin1;
    StallingShare m_share;
};

namespace {

using Answers = std::vector<std::optional<PathAnswer>>;

// For what must answer: the share's server is a Python program, which a busy
// machine may keep from answering quickly. The deadline decides nothing here.
constexpr std::chrono::seconds answering{30};
constexpr int told = 30000; // ms

// What a query told, each ask's answer in turn.
struct Told
{
    explicit Told(PathQuery& query)
    {
        QObject::connect(&query, &PathQuery::answered,
                         [this](const QStringList& asked, const Answers& given) {
                             paths.append(asked);
                             answers.push_back(given);
                         });
    }
    QList<QStringList> paths;
    std::vector<Answers> answers;
};

PathAnswer answer(bool exists, bool isFolder, bool isSymLink)
{
    return {exists, isFolder, isSymLink};
}

} // namespace

void TestPathQuery::initTestCase()
{
    QVERIFY2(m_fixture.error().isEmpty(), qPrintable(m_fixture.error()));
    QVERIFY2(m_share.error().isEmpty(), qPrintable(m_share.error()));
    QVERIFY(m_share.put(QStringLiteral("relazione.txt")));
    QVERIFY(m_share.put(QStringLiteral("bilancio.txt")));
    QVERIFY(m_latin1.isValid());
    const int fd = ::open(latin1Name().constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0 && ::close(fd) == 0);
}

// QTemporaryDir removes by names Qt decodes, which this one is not.
void TestPathQuery::cleanupTestCase()
{
    ::unlink(latin1Name().constData());
}

// A thread counts itself out just after it answers: the counts below start
// from none.
void TestPathQuery::init()
{
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, told);
}

void TestPathQuery::facts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("isSymLink");

    QTest::newRow("file") << m_fixture.plain() << true << false << false;
    QTest::newRow("file without permission") << m_fixture.unreadable() << true << false << false;
    QTest::newRow("folder") << m_fixture.folder() << true << true << false;
    QTest::newRow("link to a folder") << m_fixture.folderLink() << true << true << true;
    QTest::newRow("dangling link") << m_fixture.danglingLink() << false << false << true;
    QTest::newRow("named pipe without a writer") << m_fixture.pipe() << true << false << false;
    QTest::newRow("device") << FileKindFixture::device() << true << false << false;
    QTest::newRow("missing") << m_fixture.root() + "/manca" << false << false << false;
    QTest::newRow("under a file") << m_fixture.plain() + "/x" << false << false << false;
    QTest::newRow("a file in a share") << m_share.path("relazione.txt") << true << false << false;
    QTest::newRow("a name not UTF-8") << pathTextOf(latin1Name()) << true << false << false;
}

// Status only: the pipe would block an open, the device would be read.
void TestPathQuery::facts()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QFETCH(bool, isFolder);
    QFETCH(bool, isSymLink);
    PathQuery query;
    const Told told(query);
    query.ask({path}, answering);
    QVERIFY(query.isAsking());
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(1), ::told);
    QVERIFY(!query.isAsking());
    QCOMPARE(told.paths.front(), QStringList{path});
    QCOMPARE(told.answers.front(), Answers{answer(exists, isFolder, isSymLink)});
    QCOMPARE(m_fixture.opened(), QStringList());
}

void TestPathQuery::severalPathsInOrder()
{
    const QStringList paths = {m_fixture.folder(), m_fixture.root() + "/manca",
                               m_fixture.danglingLink(), m_fixture.folder()};
    PathQuery query;
    const Told told(query);
    query.ask(paths, answering);
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(1), ::told);
    QCOMPARE(told.paths.front(), paths);
    const Answers expected = {answer(true, true, false), answer(false, false, false),
                              answer(false, false, true), answer(true, true, false)};
    QCOMPARE(told.answers.front(), expected);
}

// Told all the same, and from the event loop, not from within ask().
void TestPathQuery::nothingToAsk()
{
    PathQuery query;
    const Told told(query);
    query.ask({});
    QCOMPARE(told.answers.size(), std::size_t(0));
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(1), ::told);
    QCOMPARE(told.paths.front(), QStringList());
    QCOMPARE(told.answers.front(), Answers());
}

// The first ask's path is on the stalled share, so its answer comes only
// once the share answers, well after the second ask's: and is never told.
void TestPathQuery::aLaterAskDropsTheEarlier()
{
    m_share.stall();
    PathQuery query;
    const Told told(query);
    query.ask({m_share.path("bilancio.txt")}, answering);
    query.ask({m_fixture.folder()}, answering);
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(1), ::told);
    QCOMPARE(told.paths.front(), QStringList{m_fixture.folder()});

    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, ::told);
    // The thread posted whatever it had to before counting itself out.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.answers.size(), std::size_t(1));

    // Cancelled, an ask tells nothing either.
    query.ask({m_fixture.plain()}, answering);
    query.cancel();
    QVERIFY(!query.isAsking());
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, ::told);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.answers.size(), std::size_t(1));
}

void TestPathQuery::aStalledShareIsNotAnsweredAndNotAskedAgain()
{
    const QString file = m_share.path("relazione.txt");
    m_share.stall();
    PathQuery query;
    const Told told(query);
    // Long enough for the others to answer on a busy machine.
    query.ask({m_fixture.folder(), file, m_share.outside()}, std::chrono::seconds(2));
    QCOMPARE(told.answers.size(), std::size_t(0));
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(1), ::told);
    const Answers expected = {answer(true, true, false), std::nullopt, answer(true, true, false)};
    QCOMPARE(told.answers.front(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 1, ::told);

    // Asked again, by this query and another, while the thread still waits:
    // not answering at once, however long the deadline, and no new thread.
    PathQuery other;
    const Told otherTold(other);
    query.ask({file}, std::chrono::hours(1));
    other.ask({file, m_fixture.plain()}, std::chrono::hours(1));
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(2), ::told);
    QCOMPARE(told.answers.back(), Answers{std::nullopt});
    QTRY_COMPARE_WITH_TIMEOUT(otherTold.answers.size(), std::size_t(1), ::told);
    QCOMPARE(otherTold.answers.back(), (Answers{std::nullopt, answer(true, false, false)}));
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 1, ::told);

    // Once the share answers, the thread ends and the path is asked afresh.
    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, ::told);
    query.ask({file}, answering);
    QTRY_COMPARE_WITH_TIMEOUT(told.answers.size(), std::size_t(3), ::told);
    QCOMPARE(told.answers.back(), Answers{answer(true, false, false)});
}

// The thread outlives the query and ends by itself once the share answers,
// telling nobody (the sanitizer build sees a thread that tells a query gone).
void TestPathQuery::destroyedWhileItsThreadWaits()
{
    m_share.stall();
    auto query = std::make_unique<PathQuery>();
    query->ask({m_share.path("bilancio.txt")}, answering);
    QCOMPARE(PathQuery::threadsRunning(), 1);
    query.reset();
    QCOMPARE(PathQuery::threadsRunning(), 1);
    m_share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(PathQuery::threadsRunning(), 0, ::told);
    QCoreApplication::sendPostedEvents();
}

QUENDRO_TEST_MAIN(TestPathQuery)
#include "tst_pathquery.moc"
