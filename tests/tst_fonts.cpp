#include "TestMain.h"
#include "platform/Platform.h"

#include <QFont>
#include <QRawFont>
#include <QtTest>

#include <cstring>

// The faces the forms ask for by their classic names must come out as the
// look-alikes, whether the font configuration was read ahead on the helper
// thread (as the program does) or only when the fonts are registered.
class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFonts(); }
    void classicNamesGiveTheLookAlikes_data();
    void classicNamesGiveTheLookAlikes();
    void otherFamiliesAreLeftAlone();
};

void TestFonts::classicNamesGiveTheLookAlikes_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("lookAlikeFile");

    const QString tahoma = QStringLiteral(QUENDRO_WINE_FONT_DIR "/tahoma.ttf");
    const QString tahomaBold = QStringLiteral(QUENDRO_WINE_FONT_DIR "/tahomabd.ttf");
    QTest::newRow("dialog face, 8 pt") << "MS Sans Serif" << 8 << false << tahoma;
    QTest::newRow("fields' face, 10 pt") << "MS Sans Serif" << 10 << false << tahoma;
    QTest::newRow("dialog face, bold") << "MS Sans Serif" << 8 << true << tahomaBold;
    QTest::newRow("any letter case") << "ms sans serif" << 8 << false << tahoma;
    QTest::newRow("caption face, bold") << "Times New Roman" << 10 << true << QString();
}

// The same font file, told by its 'head' table (checksum and creation date).
void TestFonts::classicNamesGiveTheLookAlikes()
{
    QFETCH(QString, asked);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(QString, lookAlikeFile);

    QFont font(asked, pointSize, bold ? QFont::Bold : QFont::Normal);
    const QRawFont shown = QRawFont::fromFont(font);
    QVERIFY(shown.isValid());

    QRawFont lookAlike;
    if (lookAlikeFile.isEmpty()) {
        // Liberation Serif, wherever fontconfig keeps it.
        lookAlike = QRawFont::fromFont(QFont(QStringLiteral("Liberation Serif"), pointSize,
                                             bold ? QFont::Bold : QFont::Normal));
        QCOMPARE(lookAlike.familyName(), QStringLiteral("Liberation Serif"));
    } else {
        lookAlike.loadFromFile(lookAlikeFile, shown.pixelSize(), QFont::PreferDefaultHinting);
    }
    QVERIFY(lookAlike.isValid());
    QCOMPARE(shown.fontTable("head"), lookAlike.fontTable("head"));
    QCOMPARE(
        QFontMetrics(font).horizontalAdvance(QStringLiteral("Percorso completo")),
        QFontMetrics(QFont(lookAlike.familyName(), pointSize, bold ? QFont::Bold : QFont::Normal))
            .horizontalAdvance(QStringLiteral("Percorso completo")));
}

// Adding the classic names takes nothing from the system's own families
// (those of fonts-liberation, which the set-up installs).
void TestFonts::otherFamiliesAreLeftAlone()
{
    const QRawFont tahoma = QRawFont::fromFont(QFont(QStringLiteral("MS Sans Serif"), 9));
    for (const char* family : {"Liberation Sans", "Liberation Mono"}) {
        const QRawFont other = QRawFont::fromFont(QFont(QString::fromLatin1(family), 9));
        QCOMPARE(other.familyName(), QString::fromLatin1(family));
        QVERIFY(other.fontTable("head") != tahoma.fontTable("head"));
    }
}

int main(int argc, char* argv[])
{
    // "--preload": read the configuration ahead, as the program does.
    bool preload = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--preload") == 0) {
            preload = true;
            for (int j = i; j < argc - 1; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    if (preload)
        preloadFontConfiguration();
    // A bare application: the program's set-up would register the fonts first.
    QApplication application(argc, argv);
    TestFonts test;
    return runTests(test, argc, argv);
}

#include "tst_fonts.moc"
