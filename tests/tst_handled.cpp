#include "vcl/Application.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <stdexcept>

// handled() where there is no application object of ours to show the fault:
// none at all, or a plain Qt one. The fault is told on standard error and the
// handler reported as faulted; nothing crashes.
class TestHandled : public QObject
{
    Q_OBJECT

private slots:
    void faultWithoutOurApplication_data();
    void faultWithoutOurApplication();
};

void TestHandled::faultWithoutOurApplication_data()
{
    QTest::addColumn<bool>("plainApplication");
    QTest::newRow("no application object") << false;
    QTest::newRow("a plain Qt application") << true;
}

void TestHandled::faultWithoutOurApplication()
{
    QFETCH(bool, plainApplication);

    int argc = 1;
    char name[] = "tst_handled";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (plainApplication)
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCOMPARE(Application(), nullptr);

    QTest::ignoreMessage(QtCriticalMsg, "Guasto di prova");
    QVERIFY(!handled([] { throw std::runtime_error("Guasto di prova"); }));
    QVERIFY(handled([] {}));
}

QTEST_APPLESS_MAIN(TestHandled)
#include "tst_handled.moc"
