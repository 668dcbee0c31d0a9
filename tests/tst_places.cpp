#include "rules/Place.h"
#include "rules/UserDirs.h"

#include <QTest>

// The places of the program's own Open dialog, read from the files as the
// desktops write them. A place is written "path = label" in the tables, a
// user folder with its kind before it.
class TestPlaces : public QObject
{
    Q_OBJECT

private slots:
    void userFolders_data();
    void userFolders();
    void wholeLines_data();
    void wholeLines();
};

namespace {
const QString home = QStringLiteral("/home/utente");

QStringList shown(const QList<Place>& places)
{
    QStringList lines;
    for (const Place& place : places)
        lines.append(place.path + QLatin1String(" = ") + place.label);
    return lines;
}

QString kindName(UserFolderKind kind)
{
    switch (kind) {
    case UserFolderKind::Desktop:
        return QStringLiteral("desktop");
    case UserFolderKind::Documents:
        return QStringLiteral("documents");
    case UserFolderKind::Downloads:
        return QStringLiteral("downloads");
    case UserFolderKind::Music:
        return QStringLiteral("music");
    case UserFolderKind::Pictures:
        return QStringLiteral("pictures");
    case UserFolderKind::Videos:
        return QStringLiteral("videos");
    case UserFolderKind::Templates:
        return QStringLiteral("templates");
    case UserFolderKind::PublicShare:
        return QStringLiteral("public share");
    }
    return {};
}

QStringList shown(const QList<UserFolder>& folders)
{
    QStringList lines;
    for (const UserFolder& folder : folders)
        lines.append(kindName(folder.kind) + QLatin1Char(' ') + shown({folder.place}).constFirst());
    return lines;
}

// The file xdg-user-dirs-update writes for an Italian user, in its order.
const QByteArray italianUserDirs = R"(# This file is written by xdg-user-dirs-update
# If you want to change or add directories, just edit the line you're
# interested in. All local changes will be retained on the next run.
# Format is XDG_xxx_DIR="$HOME/yyy", where yyy is a shell-escaped
# homedir-relative path, or XDG_xxx_DIR="/yyy", where /yyy is an
# absolute path. No other format is supported.
#
XDG_DESKTOP_DIR="$HOME/Scrivania"
XDG_DOWNLOAD_DIR="$HOME/Scaricati"
XDG_TEMPLATES_DIR="$HOME/Modelli"
XDG_PUBLICSHARE_DIR="$HOME/Pubblici"
XDG_DOCUMENTS_DIR="$HOME/Documenti"
XDG_MUSIC_DIR="$HOME/Musica"
XDG_PICTURES_DIR="$HOME/Immagini"
XDG_VIDEOS_DIR="$HOME/Video"
)";

} // namespace

void TestPlaces::userFolders_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("as xdg-user-dirs writes it, listed in the dialog's order")
        << italianUserDirs << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                                          "documents /home/utente/Documenti = Documenti",
                                          "downloads /home/utente/Scaricati = Scaricati",
                                          "music /home/utente/Musica = Musica",
                                          "pictures /home/utente/Immagini = Immagini",
                                          "videos /home/utente/Video = Video",
                                          "templates /home/utente/Modelli = Modelli",
                                          "public share /home/utente/Pubblici = Pubblici"};
    QTest::newRow("a folder set to the home folder is off")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"
                      "XDG_TEMPLATES_DIR=\"$HOME\"\n"
                      "XDG_PUBLICSHARE_DIR=\"/home/utente/.\"\n")
        << QStringList{"downloads /home/utente/Scaricati = Scaricati"};
    QTest::newRow("absolute paths, cleaned")
        << QByteArray("XDG_MUSIC_DIR=\"/srv/musica/\"\n"
                      "XDG_VIDEOS_DIR=\"/dati/tmp/../video\"\n"
                      "XDG_PICTURES_DIR=\"$HOME/Immagini//2024/..\"\n")
        << QStringList{"music /srv/musica = musica", "pictures /home/utente/Immagini = Immagini",
                       "videos /dati/video = video"};
    QTest::newRow("backslash escapes in quotes, names beyond ASCII")
        << QByteArray(R"(XDG_DOCUMENTS_DIR="$HOME/Documenti \"vari\""
XDG_DOWNLOAD_DIR="$HOME/Costi \$ e \`conti\`"
XDG_MUSIC_DIR="$HOME/Musica è più")"
                      "\n")
        << QStringList{R"(documents /home/utente/Documenti "vari" = Documenti "vari")",
                       "downloads /home/utente/Costi $ e `conti` = Costi $ e `conti`",
                       QStringLiteral("music /home/utente/Musica è più = Musica è più")};
#ifndef Q_OS_WIN
    // A backslash is a separator to Qt on Windows, an ordinary character here.
    QTest::newRow("an escaped backslash")
        << QByteArray(R"(XDG_VIDEOS_DIR="$HOME/Video\\Film")")
        << QStringList{R"(videos /home/utente/Video\Film = Video\Film)"};
#endif
    QTest::newRow("relative values and $HOME not followed by a separator")
        << QByteArray("XDG_MUSIC_DIR=\"Musica\"\n"
                      "XDG_PICTURES_DIR=\"$HOMEImmagini\"\n"
                      "XDG_VIDEOS_DIR=\"~/Video\"\n"
                      "XDG_DESKTOP_DIR=\"\"\n")
        << QStringList{};
    QTest::newRow("the later line that can be read counts")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                      "XDG_MUSIC_DIR=\"$HOME/Musica\"\n"
                      "XDG_MUSIC_DIR=\"Altrove\"\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                       "music /home/utente/Musica = Musica"};
    QTest::newRow("comments, other names and other variables")
        << QByteArray("# XDG_MUSIC_DIR=\"$HOME/Musica\"\n"
                      "XDG_FOTO_DIR=\"$HOME/Foto\"\n"
                      "XDG_DIR=\"$HOME/x\"\n"
                      "XDG_DESKTOP=\"$HOME/Scrivania\"\n"
                      "PATH=\"/usr/bin\"\n"
                      "XDG_DOCUMENTS_DIR\n"
                      "\n"
                      "  XDG_VIDEOS_DIR = \"$HOME/Video\"  \n")
        << QStringList{"videos /home/utente/Video = Video"};
    QTest::newRow("unended quotes and a last lone backslash")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Scrivania\n"
                      "XDG_MUSIC_DIR=\"$HOME/Musica\\\n"
                      "XDG_VIDEOS_DIR=\"$HOME/Video\"\n")
        << QStringList{"videos /home/utente/Video = Video"};
    QTest::newRow("unquoted, as a shell reads it")
        << QByteArray("XDG_DESKTOP_DIR=$HOME/Scrivania\nXDG_MUSIC_DIR=/srv/Musica\\ condivisa\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                       "music /srv/Musica condivisa = Musica condivisa"};
    QTest::newRow("Windows line ends")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\r\nXDG_MUSIC_DIR=\"$HOME/Musica\"\r\n")
        << QStringList{"desktop /home/utente/Scrivania = Scrivania",
                       "music /home/utente/Musica = Musica"};
    QTest::newRow("a line not in UTF-8 goes, the others stay")
        << QByteArray("XDG_MUSIC_DIR=\"$HOME/Musica \xe8\"\nXDG_VIDEOS_DIR=\"$HOME/Video\"\n")
        << QStringList{"videos /home/utente/Video = Video"};
    QTest::newRow("a NUL in a path") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Mu") + '\0' + "sica\"\n"
                                     << QStringList{};
}

void TestPlaces::userFolders()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QStringList, expected);
    QCOMPARE(shown(::userFolders(userDirs, home)), expected);
}

void TestPlaces::wholeLines_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray line = QByteArray(1023, 'x') + '\n';
    const QByteArray full = line.repeated(placeFileLimit / line.size());
    QCOMPARE(full.size(), placeFileLimit);

    QTest::newRow("a whole file, its last line unended")
        << QByteArray("uno\ndue") << QByteArray("uno\ndue");
    QTest::newRow("an empty file") << QByteArray() << QByteArray();
    QTest::newRow("one byte short of the limit is a whole file")
        << full.chopped(1) << full.chopped(1);
    QTest::newRow("a read that filled the limit loses its last line")
        << full.chopped(1) + 'y' << full.chopped(line.size());
    QTest::newRow("a line that ends right at the limit is whole") << full << full;
    QTest::newRow("what is past the limit is left out") << full + "XDG_MUSIC_DIR=\"/srv\"\n"
                                                        << full;
    QTest::newRow("a limit's worth of one line gives nothing")
        << QByteArray(placeFileLimit, 'x') << QByteArray();
}

void TestPlaces::wholeLines()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, kept);
    QCOMPARE(::wholeLines(read), kept);
}

QTEST_APPLESS_MAIN(TestPlaces)
#include "tst_places.moc"
