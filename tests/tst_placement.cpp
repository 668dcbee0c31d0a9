#include "rules/Placement.h"

#include <QTest>

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void openDialog_data();
    void openDialog();
    void centred_data();
    void centred();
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

void TestPlacement::centred_data()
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

void TestPlacement::centred()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(centredPosition(screen, window), expected);
}

QTEST_APPLESS_MAIN(TestPlacement)
#include "tst_placement.moc"
