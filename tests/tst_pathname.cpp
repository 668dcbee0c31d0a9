#include "rules/PathName.h"

#include <QTest>

class TestPathName : public QObject
{
    Q_OBJECT

private slots:
    void bareName_data();
    void bareName();
    void nativeSeparatorIsThisSystems();
};

void TestPathName::bareName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<QString>("name");

    const QChar backslash = QLatin1Char('\\');
    const QChar slash = QLatin1Char('/');

    // Windows paths: only the backslash separates.
    QTest::newRow("file in a folder")
        << "C:\\Dati\\lettera.txt" << backslash << true << "lettera.txt";
    QTest::newRow("file at a drive's root")
        << "C:\\config.sys" << backslash << true << "config.sys";
    QTest::newRow("network path") << "\\\\server\\share\\doc.txt" << backslash << true << "doc.txt";
    QTest::newRow("spaces and several dots") << "C:\\Dati\\la mia lettera.vecchia.txt" << backslash
                                             << true << "la mia lettera.vecchia.txt";
    QTest::newRow("trailing backslash") << "C:\\Dati\\" << backslash << true << "";
    QTest::newRow("drive root") << "C:\\" << backslash << true << "";
    QTest::newRow("no backslash") << "lettera.txt" << backslash << false << "";
    QTest::newRow("slashes, colons and dots are ordinary")
        << "C:\\a/b:c.d" << backslash << true << "a/b:c.d";
    QTest::newRow("only forward slashes") << "C:/Dati/lettera.txt" << backslash << false << "";

    // POSIX paths: only the slash separates; a backslash belongs to the name.
    QTest::newRow("posix file in a folder")
        << "/home/ada/lettera.txt" << slash << true << "lettera.txt";
    QTest::newRow("posix file at the root") << "/config.sys" << slash << true << "config.sys";
    QTest::newRow("posix root") << "/" << slash << true << "";
    QTest::newRow("posix trailing slash") << "/home/ada/" << slash << true << "";
    QTest::newRow("posix double slash") << "//server/share/doc.txt" << slash << true << "doc.txt";
    QTest::newRow("backslash inside a posix name")
        << "/tmp/a\\b.txt" << slash << true << "a\\b.txt";
    QTest::newRow("posix name without a slash") << "a\\b.txt" << slash << false << "";
    QTest::newRow("empty path") << "" << slash << false << "";
    QTest::newRow("characters beyond ASCII")
        << QStringLiteral("/tmp/cartella è/ñame \U0001F600 שלום.txt") << slash << true
        << QStringLiteral("ñame \U0001F600 שלום.txt");
    QTest::newRow("control characters kept")
        << QStringLiteral("/tmp/a\tb\nc/ d\te\n ") << slash << true << QStringLiteral(" d\te\n ");
}

void TestPathName::bareName()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(bool, hasName);
    QFETCH(QString, name);

    const std::optional<QString> result = ::bareName(path, separator);
    QCOMPARE(result.has_value(), hasName);
    if (hasName)
        QCOMPARE(*result, name);
}

void TestPathName::nativeSeparatorIsThisSystems()
{
#ifdef Q_OS_WIN
    QCOMPARE(nativeSeparator(), QLatin1Char('\\'));
    QCOMPARE(*::bareName(u"\\\\server\\share\\file"), QStringLiteral("file"));
    // A slash is no separator even here: the Open dialog never reports one
    // (it turns or refuses it), and the rule takes the path as it is given.
    QCOMPARE(*::bareName(u"C:\\Dati/lettera.txt"), QStringLiteral("Dati/lettera.txt"));
#else
    QCOMPARE(nativeSeparator(), QLatin1Char('/'));
    QCOMPARE(*::bareName(u"/tmp/a\\b.txt"), QStringLiteral("a\\b.txt"));
#endif
}

QTEST_APPLESS_MAIN(TestPathName)
#include "tst_pathname.moc"
