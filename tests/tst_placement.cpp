#include "rules/Placement.h"

#include <QTest>

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void openDialog_data();
    void openDialog();
    void centered_data();
    void centered();
    void centeredWithItsFrame_data();
    void centeredWithItsFrame();
};

void TestPlacement::openDialog_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("centred across, a third down")
        << QRect(0, 0, 1280, 1024) << QSize(600, 424) << QPoint(340, 200);
    QTest::newRow("second monitor to the right")
        << QRect(1280, 0, 1920, 1080) << QSize(800, 600) << QPoint(1840, 160);
    QTest::newRow("screen below a panel")
        << QRect(0, 30, 1000, 630) << QSize(400, 330) << QPoint(300, 130);
    QTest::newRow("dialog larger than the screen")
        << QRect(100, 50, 640, 480) << QSize(800, 600) << QPoint(100, 50);
}

void TestPlacement::openDialog()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QCOMPARE(openDialogPosition(screen, dialog), expected);
}

void TestPlacement::centered_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("main window") << QRect(0, 0, 1280, 1024) << QSize(529, 175) << QPoint(375, 424);
    QTest::newRow("second monitor")
        << QRect(1280, 0, 1920, 1080) << QSize(378, 370) << QPoint(2051, 355);
    QTest::newRow("window larger than the screen")
        << QRect(0, 0, 320, 240) << QSize(529, 175) << QPoint(0, 32);
}

void TestPlacement::centered()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(centeredPosition(screen, window), expected);
}

void TestPlacement::centeredWithItsFrame_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("expected");

    // Frame margins: left, top, right, bottom.
    QTest::newRow("no frame") << QRect(0, 0, 1280, 1024) << QSize(529, 175) << QMargins()
                              << QPoint(375, 424);
    QTest::newRow("title bar only (GNOME)")
        << QRect(0, 0, 1280, 1024) << QSize(529, 175) << QMargins(0, 37, 0, 0) << QPoint(375, 406);
    QTest::newRow("title bar and borders")
        << QRect(0, 0, 1280, 1024) << QSize(378, 370) << QMargins(4, 24, 4, 4) << QPoint(447, 313);
    QTest::newRow("second monitor, below a panel") << QRect(1280, 30, 1920, 1050) << QSize(378, 370)
                                                   << QMargins(1, 30, 1, 1) << QPoint(2050, 354);
    QTest::newRow("frame larger than the screen")
        << QRect(0, 0, 640, 200) << QSize(529, 175) << QMargins(0, 37, 0, 0) << QPoint(55, 0);
}

// The whole window, frame included, is centred: the frame's margins left and
// right of it are equal, and so above and below it, but for a pixel of rounding.
void TestPlacement::centeredWithItsFrame()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(centeredFramePosition(screen, client, frame), expected);
}

QTEST_APPLESS_MAIN(TestPlacement)
#include "tst_placement.moc"
