#include "TestMain.h"

#include "ConnectionWarnings.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

QtMessageHandler testlibHandler = nullptr;
std::atomic<bool> connectionFailed = false;
// The case already failed for a connection: Qt tells of one in several lines.
QByteArray failedCase;

bool isAboutAConnection(const QString& message)
{
    for (const char* mark : connectionWarnings)
        if (message.contains(QLatin1String(mark)))
            return true;
    return false;
}

void failOnConnectionWarnings(QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
    testlibHandler(type, context, message);
    if (type != QtWarningMsg || !isAboutAConnection(message))
        return;
    connectionFailed = true;
    const bool inCase = QTest::currentTestFunction() && QCoreApplication::instance() &&
                        QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!inCase)
        return;
    const QByteArray thisCase = QByteArray(QTest::currentTestFunction()) + '(' +
                                (QTest::currentDataTag() ? QTest::currentDataTag() : "") + ')';
    if (thisCase == failedCase)
        return;
    failedCase = thisCase;
    QTest::qFail("Qt warned about a connection (above)", context.file, context.line);
}

} // namespace

int runTests(QObject& test, int argc, char** argv)
{
    QTest::qInit(&test, argc, argv);
    // After qInit, which puts QtTest's own handler in place: ours hands every
    // message on to it first, so the warning shows above the failure.
    testlibHandler = qInstallMessageHandler(failOnConnectionWarnings);
    const int failures = QTest::qRun();
    qInstallMessageHandler(testlibHandler);
    QTest::qCleanup();
    if (failures == 0 && connectionFailed) {
        std::fprintf(stderr, "FAIL!  : Qt warned about a connection outside any case (above)\n");
        return 1;
    }
    return failures;
}
