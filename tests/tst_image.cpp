#include "Pixels.h"
#include "TestMain.h"
#include "vcl/Image.h"

#include <QTemporaryDir>
#include <QtTest>

// Run once at the ordinary scale and once with QT_SCALE_FACTOR=2.
class TestImage : public QObject
{
    Q_OBJECT

private slots:
    void shownAtItsOwnSizeFromTheTopLeft();
    void withoutDoubleSizeVariantTheOrdinaryOne();
};

// The banner in a frame shorter than itself: its top rows, pixel for pixel,
// neither stretched nor centred; at twice the scale, the double-size picture.
void TestImage::shownAtItsOwnSizeFromTheTopLeft()
{
    TImage image;
    image.resize(301, 149);
    image.setPicture(QStringLiteral(":/about-banner.png"));
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));

    const qreal ratio = image.devicePixelRatioF();
    const QImage picture(ratio > 1 ? QStringLiteral(":/about-banner@2x.png")
                                   : QStringLiteral(":/about-banner.png"));
    QCOMPARE(picture.size(), QSize(300, 176) * ratio);
    const QImage painted = paintedAlone(image, ratio);
    QCOMPARE(painted.size(), QSize(301, 149) * ratio);
    const QImage shown = painted.copy(0, 0, painted.width() - int(ratio), painted.height());
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             picture.copy(QRect(QPoint(0, 0), shown.size())).convertToFormat(QImage::Format_RGB32));
    // Nothing right of the picture.
    QCOMPARE(boundsOf(painted, inked,
                      QRect(painted.width() - int(ratio), 0, int(ratio), painted.height())),
             QRect());
}

void TestImage::withoutDoubleSizeVariantTheOrdinaryOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString file = dir.filePath(QStringLiteral("plain.png"));
    QVERIFY(picture.save(file));

    TImage image;
    image.resize(30, 30);
    image.setPicture(file);
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QCOMPARE(image.pixmap().deviceIndependentSize(), QSizeF(20, 10));
}

QUENDRO_TEST_MAIN(TestImage)
#include "tst_image.moc"
