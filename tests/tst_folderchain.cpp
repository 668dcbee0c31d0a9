/*
 * Checks foldersFromRoot, which turns the text of a folder's path into the list of folders from
 * its root down to it. The data rows are chosen at compile time, because the same text can be a
 * rooted path on one platform and a relative one on another; the last three rows hold on both. An
 * empty list is the expected answer for text that gives no such chain.
 */
#include "rules/FolderChain.h"

#include <QTest>

class TestFolderChain : public QObject
{
    Q_OBJECT

private slots:
    void foldersFromRoot_data();
    void foldersFromRoot();
};

void TestFolderChain::foldersFromRoot_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("folders");

#ifdef Q_OS_WIN
    // Windows: drives; backslashes separate too, and a network path starts at
    // its share.
    QTest::newRow("drive") << "C:/Dati/Lettere" << QStringList{"C:/", "C:/Dati", "C:/Dati/Lettere"};
    QTest::newRow("drive root") << "C:/" << QStringList{"C:/"};
    // The root gets its slash even though the input has none: "D:" gives "D:/".
    QTest::newRow("bare drive") << "D:" << QStringList{"D:/"};
    QTest::newRow("drive with backslashes") << "C:\\Dati" << QStringList{"C:/", "C:/Dati"};
    // Server and share count as one first step, so "//server" by itself does not appear in the
    // list.
    QTest::newRow("network share")
        << "//server/share/doc" << QStringList{"//server/share", "//server/share/doc"};
    QTest::newRow("network share, backslashes")
        << "\\\\server\\share" << QStringList{"//server/share"};
    QTest::newRow("server without a share") << "//server" << QStringList{};
    QTest::newRow("spaces and characters beyond ASCII")
        << QStringLiteral("C:/cartella è/ñ \U0001F600")
        << QStringList{"C:/", QStringLiteral("C:/cartella è"),
                       QStringLiteral("C:/cartella è/ñ \U0001F600")};
    QTest::newRow("rooted, without a drive") << "/Dati" << QStringList{};
#else
    // POSIX: one root; a leading double slash is that root, a backslash part
    // of a name.
    QTest::newRow("root") << "/" << QStringList{"/"};
    QTest::newRow("posix folder") << "/home/ada/share"
                                  << QStringList{"/", "/home", "/home/ada", "/home/ada/share"};
    QTest::newRow("trailing slash") << "/mnt/" << QStringList{"/", "/mnt"};
    // The list is that of the cleaned path: the empty part and "." drop out, and "x/.." cancels,
    // which leaves three names below the root.
    QTest::newRow("doubled slashes and dots")
        << "/home//ada/./x/../share" << QStringList{"/", "/home", "/home/ada", "/home/ada/share"};
    QTest::newRow("spaces and characters beyond ASCII")
        << QStringLiteral("/tmp/cartella è/ñ \U0001F600")
        << QStringList{"/", "/tmp", QStringLiteral("/tmp/cartella è"),
                       QStringLiteral("/tmp/cartella è/ñ \U0001F600")};
    QTest::newRow("double slash") << "//server/share"
                                  << QStringList{"/", "/server", "/server/share"};
    QTest::newRow("backslash in a name") << "/tmp/a\\b" << QStringList{"/", "/tmp", "/tmp/a\\b"};
    QTest::newRow("a drive is a relative folder") << "C:/Dati" << QStringList{};
#endif
    QTest::newRow("relative") << "Dati/Lettere" << QStringList{};
    QTest::newRow("a drive letter's look-alike") << "C:Dati" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestFolderChain::foldersFromRoot()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, folders);
    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no argument.
    QCOMPARE(::foldersFromRoot(folder), folders);
}

QTEST_APPLESS_MAIN(TestFolderChain)
#include "tst_folderchain.moc"
