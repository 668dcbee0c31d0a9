/*
 * Checks the list of sidebar URLs that sidebarPlaces() builds from a home folder, the user folders
 * and the places kept from before. The rows fix one order: home, user folders as given, the root,
 * then the kept places that are not already in the list. Paths are compared in cleaned form, and a
 * bare "file:" URL is dropped. Only plain values go in and out, so the test's main needs no
 * application object.
 */
#include "rules/SidebarPlaces.h"

#include <QTest>

class TestSidebarPlaces : public QObject
{
    Q_OBJECT

private slots:
    void places_data();
    void places();
};

namespace {
QUrl local(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}
} // namespace

void TestSidebarPlaces::places_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("userFolders");
    QTest::addColumn<QList<QUrl>>("kept");
    QTest::addColumn<QList<QUrl>>("expected");

    const QString home = QStringLiteral("/home/ada");
    const QUrl computer(QStringLiteral("file:"));
    const QStringList italian = {"/home/ada/Scrivania", "/home/ada/Documenti",
                                 "/home/ada/Scaricati", "/home/ada/Immagini"};
    const QList<QUrl> ours = {local("/home/ada"),           local("/home/ada/Scrivania"),
                              local("/home/ada/Documenti"), local("/home/ada/Scaricati"),
                              local("/home/ada/Immagini"),  local("/")};

    QTest::newRow("first run: Qt's default list")
        << home << italian << QList<QUrl>{computer, local("/home/ada")} << ours;
    QTest::newRow("nothing kept") << home << italian << QList<QUrl>{} << ours;
    QTest::newRow("the user's own places follow ours, in their order")
        << home << italian
        << QList<QUrl>{computer, local("/home/ada"), local("/srv/progetti"), local("/mnt/chiave")}
        << ours + QList<QUrl>{local("/srv/progetti"), local("/mnt/chiave")};
    // Feeding a result back in gives the same list, so it does not grow from run to run.
    QTest::newRow("a later run: what the dialog kept of the last one is not doubled")
        << home << italian << ours + QList<QUrl>{local("/srv/progetti")}
        << ours + QList<QUrl>{local("/srv/progetti")};
    // The first two clean up to folders already listed and vanish; /srv/x/../progetti/ is new and
    // is listed as /srv/progetti.
    QTest::newRow("kept with a trailing slash or dot steps")
        << home << italian
        << QList<QUrl>{local("/home/ada/Documenti/"), local("/home/ada/./Scaricati"),
                       local("/srv/x/../progetti/")}
        << ours + QList<QUrl>{local("/srv/progetti")};
    QTest::newRow("a folder that no longer exists is the user's to remove")
        << home << QStringList{"/home/ada/Documenti"} << QList<QUrl>{local("/home/ada/Vecchia")}
        << QList<QUrl>{local("/home/ada"), local("/home/ada/Documenti"), local("/"),
                       local("/home/ada/Vecchia")};
    // Both spellings of /home/ada match the home entry, so only Documenti adds a place.
    QTest::newRow("a user folder turned off is the home folder")
        << home << QStringList{"/home/ada", "/home/ada/Documenti", "/home/ada/"} << QList<QUrl>{}
        << QList<QUrl>{local("/home/ada"), local("/home/ada/Documenti"), local("/")};
    QTest::newRow("two user folders in one place")
        << home << QStringList{"/home/ada/Dati", "/home/ada/Dati/"} << QList<QUrl>{}
        << QList<QUrl>{local("/home/ada"), local("/home/ada/Dati"), local("/")};
    // The empty path in the middle adds nothing, and the other two keep their order.
    QTest::newRow("folders outside the home, names beyond ASCII")
        << home << QStringList{QStringLiteral("/dati/Musica è"), "", "/srv/Scaricati"}
        << QList<QUrl>{}
        << QList<QUrl>{local("/home/ada"), QUrl::fromLocalFile(QStringLiteral("/dati/Musica è")),
                       local("/srv/Scaricati"), local("/")};
    // The path equals the home folder's, but scheme and host differ, so it is no duplicate.
    QTest::newRow("places that are not folders of this machine are kept as they are")
        << home << QStringList{}
        << QList<QUrl>{QUrl(QStringLiteral("sftp://example.org/home/ada")), computer}
        << QList<QUrl>{local("/home/ada"), local("/"),
                       QUrl(QStringLiteral("sftp://example.org/home/ada"))};
    // The kept root is a duplicate and does not move: /srv comes after it although it was kept
    // first.
    QTest::newRow("the root kept by the user stays where ours is")
        << home << QStringList{} << QList<QUrl>{local("/srv"), local("/")}
        << QList<QUrl>{local("/home/ada"), local("/"), local("/srv")};
    // A null home adds no entry, so the user folder comes first.
    QTest::newRow("no home") << QString() << QStringList{"/dati"} << QList<QUrl>{computer}
                             << QList<QUrl>{local("/dati"), local("/")};
}

void TestSidebarPlaces::places()
{
    QFETCH(QString, home);
    QFETCH(QStringList, userFolders);
    QFETCH(QList<QUrl>, kept);
    QFETCH(QList<QUrl>, expected);
    QCOMPARE(sidebarPlaces(home, userFolders, kept), expected);
}

QTEST_APPLESS_MAIN(TestSidebarPlaces)
#include "tst_sidebarplaces.moc"
