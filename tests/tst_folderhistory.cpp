/*
 * Replays short walks through folders on a new FolderHistory and compares where each walk ends and
 * whether Back and Forward are possible from there. The steps are plain texts in the data rows, so
 * a new case needs no new code. A second pair of slots checks folderAbove by itself, without a
 * history.
 */
#include "rules/FolderHistory.h"

#include <QTest>

// Back, Forward and Up of the Open dialog, as steps of a walk through the
// folders: each step and the folder shown after it, and what Back and
// Forward can then do.
class TestFolderHistory : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
    void above_data();
    void above();
};

void TestFolderHistory::walk_data()
{
    QTest::addColumn<QStringList>("steps"); // "go /x", "back", "forward"
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("canGoBack");
    QTest::addColumn<bool>("canGoForward");

    QTest::newRow("nowhere yet") << QStringList{} << "" << false << false;
    QTest::newRow("the first folder") << QStringList{"go /a"} << "/a" << false << false;
    QTest::newRow("back at the first does nothing")
        << QStringList{"go /a", "back"} << "/a" << false << false;
    QTest::newRow("two folders, back")
        << QStringList{"go /a", "go /b", "back"} << "/a" << false << true;
    QTest::newRow("back and forward again")
        << QStringList{"go /a", "go /b", "back", "forward"} << "/b" << true << false;
    QTest::newRow("forward at the end does nothing")
        << QStringList{"go /a", "forward"} << "/a" << false << false;
    // Two steps back from /c stand on /a, with /b and /c ahead. Going to /d leaves /a and /d, so
    // Back is possible and Forward is not.
    QTest::newRow("a new folder after back drops what lay ahead")
        << QStringList{"go /a", "go /b", "go /c", "back", "back", "go /d"} << "/d" << true << false;
    // The folder shown would be /a even if the repeat were recorded; it is the false for Forward
    // that proves it was not.
    QTest::newRow("the folder shown again is no step")
        << QStringList{"go /a", "go /a", "back"} << "/a" << false << false;
    // The walk holds /a, /b, /a, and the step back lands in the middle, with a folder on either
    // side.
    QTest::newRow("a folder seen before is a new step")
        << QStringList{"go /a", "go /b", "go /a", "back"} << "/b" << true << true;
}

void TestFolderHistory::walk()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(bool, canGoBack);
    QFETCH(bool, canGoForward);
    FolderHistory history;
    for (const QString& step : steps) {
        // "go " is three characters long, so mid(3) leaves the folder. Whatever is neither this
        // nor "back" runs as forward, so rows must spell their steps exactly.
        if (step.startsWith(u"go "))
            history.go(step.mid(3));
        else if (step == u"back")
            history.back();
        else
            history.forward();
    }
    QCOMPARE(history.current(), shown);
    QCOMPARE(history.canGoBack(), canGoBack);
    QCOMPARE(history.canGoForward(), canGoForward);
}

void TestFolderHistory::above_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("above");
    QTest::newRow("a folder") << "/home/ada/Documenti"
                              << "/home/ada";
    QTest::newRow("one below the root") << "/home"
                                        << "/";
    QTest::newRow("the root") << "/"
                              << "/";
}

void TestFolderHistory::above()
{
    QFETCH(QString, folder);
    QFETCH(QString, above);
    QCOMPARE(folderAbove(folder), above);
}

QTEST_GUILESS_MAIN(TestFolderHistory)
#include "tst_folderhistory.moc"
