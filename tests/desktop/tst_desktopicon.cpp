#include "TestMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

// What the desktop gets from the running program: the id that ties its
// windows to the installed launcher entry, and a window icon that is drawn at
// the full resolution of any size and scale, never blown up from a smaller one.
class TestDesktopIcon : public QObject
{
    Q_OBJECT

private slots:
    void desktopIdNamesTheShippedFiles();
    void iconIsSharpAtAnySizeAndScale_data();
    void iconIsSharpAtAnySizeAndScale();
};

void TestDesktopIcon::desktopIdNamesTheShippedFiles()
{
    const QString id = QGuiApplication::desktopFileName();
    const QString res = QStringLiteral(QUENDRO_SOURCE_DIR "/res/");
    QVERIFY2(QFile::exists(res + id + QStringLiteral(".desktop")), qPrintable(id));
    QFile metainfo(res + id + QStringLiteral(".metainfo.xml"));
    QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.fileName()));
    QVERIFY(metainfo.readAll().contains(QStringLiteral("<id>%1</id>").arg(id).toUtf8()));
}

void TestDesktopIcon::iconIsSharpAtAnySizeAndScale_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("drawnAs"); // the committed picture it must match, if any

    QTest::newRow("title bar, 100%") << 16 << 1.0 << QStringLiteral("quendro-16.png");
    QTest::newRow("title bar, 200%") << 16 << 2.0 << QStringLiteral("quendro-32.png");
    QTest::newRow("task bar, 150%") << 32 << 1.5 << QStringLiteral("quendro-48.png");
    QTest::newRow("task bar, 200%") << 32 << 2.0 << QStringLiteral("quendro-64.png");
    QTest::newRow("launcher, 200%") << 128 << 2.0 << QStringLiteral("quendro-256.png");
    // No picture for these: drawn from the SVG, never a smaller picture blown up.
    QTest::newRow("title bar, 125%") << 16 << 1.25 << QString();
    QTest::newRow("launcher, 150%") << 48 << 1.5 << QString();
    QTest::newRow("software centre, 200%") << 256 << 2.0 << QString();
}

void TestDesktopIcon::iconIsSharpAtAnySizeAndScale()
{
    QFETCH(int, size);
    QFETCH(qreal, scale);
    QFETCH(QString, drawnAs);

    const QIcon icon = QGuiApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QPixmap pixmap = icon.pixmap(QSize(size, size), scale);
    const int pixels = qRound(size * scale);
    QCOMPARE(pixmap.size(), QSize(pixels, pixels));

    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    QVERIFY2(qAlpha(image.pixel(pixels / 2, pixels / 2)) == 255,
             "the sheet's middle is see-through");
    if (!drawnAs.isEmpty()) {
        const QImage committed(QStringLiteral(QUENDRO_SOURCE_DIR "/res/") + drawnAs);
        QCOMPARE(image, committed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

QUENDRO_TEST_MAIN(TestDesktopIcon)

#include "tst_desktopicon.moc"
