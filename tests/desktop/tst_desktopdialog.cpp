#include "ModalDriver.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Watchdog.h"
#include "vcl/Application.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <stdexcept>

// The Open dialog when the desktop brings its own: GNOME's, through Qt's GTK
// theme, in a real X server. That dialog has closed by the time the choice
// is put to the handlers, so a choice they refuse, or fault on, must open it
// again; the program never ends up waiting on a dialog no longer there. The
// GTK dialog is driven from outside, with real keys (xdotool).
class TestDesktopDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedChoiceOpensTheDialogAgain_data();
    void refusedChoiceOpensTheDialogAgain();
};

namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000))
        qWarning("%s %s did not finish", qPrintable(program), qPrintable(arguments.join(u' ')));
    return QString::fromLatin1(tool.readAllStandardOutput());
}

void xdotool(const QStringList& arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

// The windows of this process on the screen that are none of Qt's: GTK's
// dialog, and whatever pops up over it (the list of completions of a name).
struct DesktopWindows
{
    QString dialog;
    bool popup = false;
};

DesktopWindows desktopWindows()
{
    QStringList ours;
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle())
            ours << QString::number(window->winId());
    DesktopWindows found;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const QString& window :
         run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), pid})
             .split(u'\n', Qt::SkipEmptyParts)) {
        if (ours.contains(window))
            continue;
        const QString type = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                           QStringLiteral("_NET_WM_WINDOW_TYPE")});
        if (type.contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")))
            found.dialog = window;
        else
            found.popup = true;
    }
    return found;
}

// What a user does in GNOME's Open dialog: types the path (Ctrl+L opens the
// place to type it) and presses Enter; or presses Escape. The name typed may
// bring up a list of completions, which takes the first Enter for itself; then
// Enter is pressed again. The dialog's answer shows in Qt's stand-in for it,
// which hides.
void useDesktopDialog(QWidget* standIn, const QString& path)
{
    QString dialog;
    if (!QTest::qWaitFor([&] { return !(dialog = desktopWindows().dialog).isEmpty(); }, 20000))
        qFatal("the desktop's Open dialog did not show");
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    const auto answered = [standIn] { return !standIn->isVisible(); };
    if (path.isEmpty()) {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    } else {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+l")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), path});
        const auto completions = [] { return desktopWindows().popup; };
        // They come a moment after the typing, if at all.
        (void)QTest::qWaitFor(completions, 2000);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (QTest::qWaitFor([&] { return answered() || !completions(); }, 20000) && !answered())
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    if (!QTest::qWaitFor(answered, 20000))
        qFatal("the desktop's Open dialog did not answer");
}
} // namespace

void TestDesktopDialog::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QFAIL("runs in an X server (desktop-dialog.sh)");
}

void TestDesktopDialog::refusedChoiceOpensTheDialogAgain_data()
{
    QTest::addColumn<bool>("faulty");
    QTest::addColumn<bool>("chooseAgain");

    QTest::newRow("refused, then chosen again") << false << true;
    QTest::newRow("handler faulted, then chosen again") << true << true;
    QTest::newRow("refused, then cancelled") << false << false;
}

void TestDesktopDialog::refusedChoiceOpensTheDialogAgain()
{
    QFETCH(bool, faulty);
    QFETCH(bool, chooseAgain);

    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("scelta-XXXXXX")));
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("lettera.txt"));
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int asked = 0;
    connect(form.OpenDialog1, &TOpenDialog::CanClose, this, [&](QObject*, bool& canClose) {
        if (++asked > 1)
            return;
        if (faulty)
            handled([] { throw std::runtime_error("Errore nella conferma"); });
        else
            canClose = false;
    });

    ModalDriver dialogs;
    int desktopShowings = 0;
    const auto use = [&](const QString& choice) {
        return [&, choice](QWidget* dialog) {
            // Qt keeps an invisible stand-in while the desktop's dialog shows.
            desktopShowings += dialog->testAttribute(Qt::WA_DontShowOnScreen) ? 1 : 0;
            useDesktopDialog(dialog, choice);
        };
    };
    dialogs.onNext("QFileDialog", use(path));
    dialogs.onNext("QFileDialog", use(chooseAgain ? path : QString()));
    ModalDriver messages;
    QString shown;
    if (faulty)
        messages.onNext("QMessageBox", [&](QWidget* box) {
            shown = static_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });

    Watchdog watchdog;
    bool confirmed = false;
    {
        Watchdog::Armed armed(watchdog, "choosing in the desktop's Open dialog");
        confirmed = form.OpenDialog1->Execute();
    }
    QTRY_VERIFY(dialogs.done());
    QTRY_VERIFY(messages.done());
    QCOMPARE(desktopShowings, 2);
    QCOMPARE(confirmed, chooseAgain);
    QCOMPARE(asked, chooseAgain ? 2 : 1);
    QCOMPARE(form.OpenDialog1->FileName(), chooseAgain ? path : QString());
    if (faulty)
        QCOMPARE(shown, QStringLiteral("Errore nella conferma"));
    // Nothing modal is left to block the program: it answers.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!form.OpenDialog1->dialog()->isVisible());
    QVERIFY(QTest::qWaitFor([] { return desktopWindows().dialog.isEmpty(); }, 5000));
}

QUENDRO_TEST_MAIN(TestDesktopDialog)

#include "tst_desktopdialog.moc"
