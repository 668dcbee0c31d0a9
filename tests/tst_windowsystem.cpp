/*
 * Checks windowSystemReachable() against rows of arguments, environment variables and an optional
 * Wayland socket. For each row reachable() makes a new runtime folder, clears the variables that
 * matter, sets the row's own and builds an argv for the call. The environment belongs to the whole
 * process, so what one row sets lasts until the next one clears it.
 */
#include "platform/Platform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// Whether the program finds a window system to start on, from its command
// line and the environment, as Qt picks its platform.
class TestWindowSystem : public QObject
{
    Q_OBJECT

private slots:
    void reachable_data();
    void reachable();
};

void TestWindowSystem::reachable_data()
{
    // Without the program's name, which reachable() puts in front.
    QTest::addColumn<QStringList>("arguments");
    // NAME=value, or NAME= to leave it unset; unnamed variables are unset.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("waylandSocket"); // wayland-0 in XDG_RUNTIME_DIR
    QTest::addColumn<bool>("expected");

    const QStringList none;
    QTest::newRow("nothing named") << none << none << false << false;
    QTest::newRow("an X display") << none << QStringList{"DISPLAY=:0"} << false << true;
    QTest::newRow("a Wayland display")
        << none << QStringList{"WAYLAND_DISPLAY=wayland-1"} << false << true;
    QTest::newRow("empty is unset")
        << none << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << false << false;
    // The platform asked for decides which display counts: a Wayland display is no use to xcb.
    QTest::newRow("X11 asked for, only Wayland there")
        << none << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-1"} << false
        << false;
    QTest::newRow("Wayland asked for, only X11 there")
        << none << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false << false;
    QTest::newRow("Wayland asked for, its default socket there")
        << none << QStringList{"QT_QPA_PLATFORM=wayland"} << true << true;
    QTest::newRow("a Wayland session, its default socket there")
        << none << QStringList{"XDG_SESSION_TYPE=wayland"} << true << true;
    // The socket counts once Wayland is asked for or the session is a Wayland one, as in the two
    // rows above.
    QTest::newRow("the default socket alone is no session") << none << none << true << false;
    QTest::newRow("either of a list")
        << none << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << false << true;
    // What follows the colon is an argument to xcb, which still needs a display, and none is
    // named.
    QTest::newRow("a platform with arguments")
        << none << QStringList{"QT_QPA_PLATFORM=xcb:nograb"} << false << false;
    QTest::newRow("no display server needed")
        << none << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << true;
    QTest::newRow("-platform before QT_QPA_PLATFORM")
        << QStringList{"-platform", "offscreen"} << QStringList{"QT_QPA_PLATFORM=xcb"} << false
        << true;
    // False shows that the option was read: offscreen from the environment alone would give true.
    QTest::newRow("--platform too") << QStringList{"--platform", "xcb"}
                                    << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << false;
    // Had the first one counted, offscreen would give true; xcb without a display gives false.
    QTest::newRow("the last -platform counts")
        << QStringList{"-platform", "offscreen", "-platform", "xcb"} << none << false << false;
    QTest::newRow("an X display on the command line")
        << QStringList{"-display", ":0"} << none << false << true;
}

void TestWindowSystem::reachable()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, waylandSocket);
    QFETCH(bool, expected);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // An empty plain file stands in for the socket, so the rows that expect true need only its
    // presence.
    if (waylandSocket)
        QVERIFY(QFile(runtime.filePath(QStringLiteral("wayland-0"))).open(QIODevice::WriteOnly));
    // Clears what the tester's own session or the row before left; it has to come before the row's
    // variables are set.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        qunsetenv(name);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    for (const QString& variable : environment) {
        // Splits at the first equals sign: "DISPLAY=:0" has it at 7, giving "DISPLAY" and ":0".
        // Every entry needs one, as first() must not get the -1 of a failed search.
        const qsizetype equals = variable.indexOf(u'=');
        qputenv(variable.first(equals).toLatin1(), variable.sliced(equals + 1).toLocal8Bit());
    }

    // Owns the bytes argv points to, so it must outlive the call and stay unchanged once the
    // pointers are taken.
    std::vector<QByteArray> storage{QByteArrayLiteral("quendro")};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<const char*> argv;
    argv.reserve(storage.size());
    for (const QByteArray& argument : storage)
        argv.push_back(argument.constData());
    // No null pointer ends this argv, so the count alone marks its end.
    QCOMPARE(windowSystemReachable(static_cast<int>(argv.size()), argv.data()), expected);
}

// Creates no application object, so the test itself needs no display.
QTEST_APPLESS_MAIN(TestWindowSystem)

#include "tst_windowsystem.moc"
