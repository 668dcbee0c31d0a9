#include "TestMain.h"

#include <QWidget>
#include <QtTest>

// A window shown on Wayland, so that Qt's Wayland platform has done what it
// leaves allocated at the end, and an object of ours never deleted, on
// purpose: leak_check.py runs this in the sanitizer build and wants
// LeakSanitizer to report that object, and nothing but it.
class TestLeakedWindow : public QObject
{
    Q_OBJECT

private slots:
    void shownAndLeft();
};

void TestLeakedWindow::shownAndLeft()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    new QObject; // never deleted: the leak looked for
}

QUENDRO_TEST_MAIN(TestLeakedWindow)
#include "tst_leakedwindow.moc"
