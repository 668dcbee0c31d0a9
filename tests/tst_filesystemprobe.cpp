#include "StallingShare.h"
#include "vcl/FileSystemProbe.h"

#include <QFile>
#include <QTest>

// What the helper threads tell of a path, and that a share which stops
// answering keeps one of them waiting, never the caller.
class TestFileSystemProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void aStalledShareIsNotAnsweredAndNotAskedAgain();
    void cleanup() { m_share.resume(); }

private:
    StallingShare m_share;
};

// For what must answer: the share's server is a Python program, which a busy
// machine may keep from answering within the program's own deadline. The
// deadline decides nothing here; that an answer comes, and what it says, does.
constexpr std::chrono::seconds answering{30};

void TestFileSystemProbe::initTestCase()
{
    QVERIFY2(m_share.error().isEmpty(), qPrintable(m_share.error()));
    QVERIFY(m_share.put(QStringLiteral("relazione.txt")));
    QVERIFY(QFile::link(QStringLiteral("manca"), m_share.outside() + "/backing/pendente"));
}

void TestFileSystemProbe::answers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("isSymLink");

    QTest::newRow("the folder holding the share") << m_share.outside() << true << true << false;
    QTest::newRow("the share") << m_share.mount() << true << true << false;
    QTest::newRow("a file in it") << m_share.path("relazione.txt") << true << false << false;
    QTest::newRow("a name not there") << m_share.path("manca.txt") << false << false << false;
    QTest::newRow("a dangling link") << m_share.path("pendente") << false << false << true;
    QTest::newRow("under a file") << m_share.path("relazione.txt/x") << false << false << false;
}

void TestFileSystemProbe::answers()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QFETCH(bool, isFolder);
    QFETCH(bool, isSymLink);
    const auto facts = FileSystemProbe::ask({path}, answering).front();
    QVERIFY(facts);
    QCOMPARE(facts->exists, exists);
    QCOMPARE(facts->isFolder, isFolder);
    QCOMPARE(facts->isSymLink, isSymLink);
}

void TestFileSystemProbe::aStalledShareIsNotAnsweredAndNotAskedAgain()
{
    const QString file = m_share.path("relazione.txt");
    m_share.stall();
    const auto first = FileSystemProbe::ask({m_share.outside(), file});
    QVERIFY(first[0] && first[0]->isFolder); // what answers is answered
    QVERIFY(!first[1]);
    QCOMPARE(FileSystemProbe::waiting(), 1);
    // Asked again while the first question still waits: no second thread.
    QVERIFY(!FileSystemProbe::ask({file}).front());
    QCOMPARE(FileSystemProbe::waiting(), 1);

    // Once the share answers, the waiting thread ends and a new question is
    // answered.
    m_share.resume();
    QTRY_COMPARE(FileSystemProbe::waiting(), 0);
    const auto again = FileSystemProbe::ask({file}, answering).front();
    QVERIFY(again && again->exists);
}

QTEST_GUILESS_MAIN(TestFileSystemProbe)
#include "tst_filesystemprobe.moc"
