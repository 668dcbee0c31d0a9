/*
 * Checks readTypedName() row by row: read_data() lists what is typed with the kind, path and
 * pattern expected, and QtTest runs read() once for each row. Every row is read against the same
 * shown folder and home, so the expected paths follow from those two and the typed text.
 */
#include "rules/TypedName.h"

#include <QTest>

// What a typed name asks the Open dialog for, shown in /home/ada/Documenti.
class TestTypedName : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

// Makes Kind a type QMetaType knows, which the "kind" column and its QFETCH need.
Q_DECLARE_METATYPE(TypedName::Kind)

void TestTypedName::read_data()
{
    using Kind = TypedName::Kind;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pattern");

    // Has to match the folder read() passes as the one shown, or the rows built from it fail.
    const QString here = QStringLiteral("/home/ada/Documenti");
    QTest::newRow("nothing") << "" << Kind::Nothing << ""
                             << "";
    QTest::newRow("a name") << "lettera.txt" << Kind::Path << here + "/lettera.txt"
                            << "";
    QTest::newRow("a name with spaces at its ends") << " nota " << Kind::Path << here + "/ nota "
                                                    << "";
    QTest::newRow("a relative path")
        << "vecchie/lettera.txt" << Kind::Path << here + "/vecchie/lettera.txt"
        << "";
    QTest::newRow("an absolute path") << "/tmp/x.txt" << Kind::Path << "/tmp/x.txt"
                                      << "";
    // Without a closing separator the text stays a Path, even where a folder of that name may
    // exist; the next row's separator makes it a Folder and is dropped from the path.
    QTest::newRow("a path that may be a folder") << "/usr/share" << Kind::Path << "/usr/share"
                                                 << "";
    QTest::newRow("a folder, by its separator") << "/usr/share/" << Kind::Folder << "/usr/share"
                                                << "";
    QTest::newRow("the folder above") << ".." << Kind::Folder << "/home/ada"
                                      << "";
    // From /home/ada/Documenti two steps up lead to /home, and bob/ then gives /home/bob.
    QTest::newRow("two folders up and down") << "../../bob/" << Kind::Folder << "/home/bob"
                                             << "";
    QTest::newRow("above the root is the root") << "/../.." << Kind::Folder << "/"
                                                << "";
    QTest::newRow("the folder shown") << "." << Kind::Folder << here << "";
    QTest::newRow("home") << "~" << Kind::Folder << "/home/ada"
                          << "";
    QTest::newRow("in home") << "~/Scrivania/nota.txt" << Kind::Path
                             << "/home/ada/Scrivania/nota.txt"
                             << "";
    // The tilde means home only when alone or followed by a slash.
    QTest::newRow("a name that starts with a tilde") << "~bob" << Kind::Path << here + "/~bob"
                                                     << "";
    QTest::newRow("a pattern") << "*.txt" << Kind::Filter << here << "*.txt";
    QTest::newRow("a pattern with a question mark")
        << "nota-?.txt" << Kind::Filter << here << "nota-?.txt";
    // The text splits at its last slash: the part before it becomes the folder, with ~ expanded,
    // and *.png stays as the pattern.
    QTest::newRow("a pattern in another folder")
        << "~/Immagini/*.png" << Kind::Filter << "/home/ada/Immagini"
        << "*.png";
    QTest::newRow("a pattern at the root") << "/*" << Kind::Filter << "/"
                                           << "*";
    // A wildcard makes a pattern only in the last part of the path.
    QTest::newRow("a star in a folder's name is a name")
        << "prove*/nota.txt" << Kind::Path << here + "/prove*/nota.txt"
        << "";
    QTest::newRow("accented letters and double quotes")
        << "perché \"sì\".txt" << Kind::Path << here + "/perché \"sì\".txt"
        << "";
}

void TestTypedName::read()
{
    QFETCH(QString, typed);
    QFETCH(TypedName::Kind, kind);
    QFETCH(QString, path);
    QFETCH(QString, pattern);
    const TypedName read =
        readTypedName(typed, QStringLiteral("/home/ada/Documenti"), QStringLiteral("/home/ada"));
    // A failed QCOMPARE leaves the function, so a wrong kind is reported before the path or
    // pattern.
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.path, path);
    QCOMPARE(read.pattern, pattern);
}

QTEST_GUILESS_MAIN(TestTypedName)
#include "tst_typedname.moc"
