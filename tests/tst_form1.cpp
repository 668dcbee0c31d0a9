/*
 * Drives the program's main form as a user would, with clicks and keys, and checks its fields, its
 * open dialog and the way it reports faults. A modal dialog holds up the code that opened it, so
 * what should happen inside is handed over beforehand as a callback, through the form's choose
 * functions or a ModalDriver, and runs while the dialog is up. Most cases use the form that init()
 * starts and cleanup() finishes; the last one works with the application's own Form1 and runs the
 * real event loop to its end.
 */
#include "Activation.h"
#include "FileDialogKeys.h"
#include "FormUnderTest.h"
#include "ModalDriver.h"
#include "TestMain.h"
#include "Unit2.h"
#include "vcl/FileDialogParts.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

using namespace FileDialogKeys;

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithDashesAndFocusOnChoose();
    void confirmShowsPathAndName_data();
    void confirmShowsPathAndName();
    void cancelChangesNothing();
    void secondChoiceOverwritesAndReopensAtLastPath();
    void fileNameIsLiveDuringConfirmation();
    void fieldsAreReadOnlyButSelectableAndCopyable();
    void resizingKeepsControlsInPlace();
    void faultEscapingAnEventIsShownAndLoopGoesOn_data();
    void faultEscapingAnEventIsShownAndLoopGoesOn();
    void faultMessageWaitsForTheEventLoop();
    void faultInsideDialogConfirmationKeepsDialogUsable();
    void infoWithoutAnInfoBoxDoesNothing();
    void closingMainWindowEndsProgramWhateverElseShows_data();
    void closingMainWindowEndsProgramWhateverElseShows();

private:
    // One folder for the whole run: a file made by one case is still there in the cases after it,
    // so names that must not exist have to be new.
    QTemporaryDir m_dir;
    FormUnderTest m_form;
};

void TestForm1::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_form.start());
}

void TestForm1::cleanup()
{
    m_form.finish();
}

void TestForm1::startsWithDashesAndFocusOnChoose()
{
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("-"));
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("-"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Quendro"));
    // The client area as designed (the scaled-window test scales whatever the form says).
    QCOMPARE(m_form->size(), QSize(529, 175));
    // QApplication::focusWidget() gives a widget only while one of the program's windows is
    // active, so the form is activated before the focus is checked.
    QVERIFY(activate(m_form.form()));
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Button1);
}

// The create column says whether the file is made beforehand. In the last row the name alone has
// 254 characters, within the usual limit of 255 for one name, and the folder in front of it takes
// the path past 260.
void TestForm1::confirmShowsPathAndName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");

    QTest::newRow("existing file") << "lettera.txt" << true;
    QTest::newRow("spaces and several dots") << "la mia lettera.vecchia.txt" << true;
#ifndef Q_OS_WIN
    // Where the slash separates, a backslash is an ordinary character.
    QTest::newRow("backslash is part of the name") << "a\\b.txt" << true;
#endif
    QTest::newRow("typed name that matches no file") << "nuovo documento.txt" << false;
    // Beyond Windows' old MAX_PATH of 260 characters, the program declares
    // long paths in its manifest.
    QTest::newRow("path longer than 260 characters")
        << QString(250, QLatin1Char('x')) + QStringLiteral(".txt") << false;
}

void TestForm1::confirmShowsPathAndName()
{
    QFETCH(QString, name);
    QFETCH(bool, create);

    const QString path = m_dir.filePath(name);
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_form.chooseTyped(path);
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(path));
    QCOMPARE(m_form->Edit2->text(), name);
    QCOMPARE(m_form->OpenDialog1->FileName(), QDir::toNativeSeparators(path));
    // Choosing must leave the disk as it was: a typed name that matched no file still matches none
    // afterwards.
    QCOMPARE(QFile::exists(path), create);
}

void TestForm1::cancelChangesNothing()
{
    // Cancels before anything was ever chosen, so the dashes must stay; the second half cancels
    // after a choice, when the earlier path must stay.
    m_form.choose([](QWidget* dialog) { cancel(dialog); });
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("-"));
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("-"));

    const QString path = m_dir.filePath(QStringLiteral("scelto.txt"));
    m_form.chooseTyped(path);
    // A cancelled dialog leaves even a name typed into it unused.
    m_form.choose([this](QWidget* dialog) {
        QTest::keyClicks(nameBoxOf(dialog), QStringLiteral("altro"));
        cancel(dialog);
    });
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(path));
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("scelto.txt"));
    QCOMPARE(m_form->OpenDialog1->FileName(), QDir::toNativeSeparators(path));
}

void TestForm1::secondChoiceOverwritesAndReopensAtLastPath()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("prima")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("seconda")));
    const QString first = m_dir.filePath(QStringLiteral("prima/uno.txt"));
    const QString second = m_dir.filePath(QStringLiteral("seconda/due.dat"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(first).open(QIODevice::WriteOnly);

    m_form.chooseTyped(first);
    QString reopenedDir;
    QString reopenedName;
    // The folder and name offered are read first, because typing the second path replaces them.
    m_form.choose([&](QWidget* widget) {
        reopenedDir = folderShown(widget);
        reopenedName = nameBoxText(widget);
        typeNameAndConfirm(widget, second);
    });
    QCOMPARE(reopenedDir, QFileInfo(first).absolutePath());
    QCOMPARE(reopenedName, QStringLiteral("uno.txt"));
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(second));
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("due.dat"));
}

void TestForm1::fileNameIsLiveDuringConfirmation()
{
    const QString first = m_dir.filePath(QStringLiteral("uno"));
    const QString second = m_dir.filePath(QStringLiteral("due"));
    // Gives FileName() an earlier value, so that an outdated one seen during the second
    // confirmation can be told from the new one.
    m_form.chooseTyped(first);

    QStringList seen;
    const auto connection =
        connect(m_form->OpenDialog1, &TOpenDialog::CanClose, this,
                [&](QObject*, bool&) { seen << m_form->OpenDialog1->FileName(); });
    m_form.chooseTyped(second);
    // The slot refers to the local list, while its context, the test object, outlives this
    // function; the connection must end here.
    disconnect(connection);
    // Comparing the whole list also shows that CanClose came exactly once for the choice.
    QCOMPARE(seen, QStringList{QDir::toNativeSeparators(second)});
    QCOMPARE(m_form->OpenDialog1->FileName(), QDir::toNativeSeparators(second));
}

void TestForm1::fieldsAreReadOnlyButSelectableAndCopyable()
{
    const QString path = m_dir.filePath(QStringLiteral("da copiare.txt"));
    m_form.chooseTyped(path);

    const QList<QLineEdit*> fields{m_form->Edit1, m_form->Edit2};
    for (QLineEdit* field : fields) {
        const QString before = field->text();
        QVERIFY(field->focusPolicy() & Qt::TabFocus);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("xyz"));
        QTest::keyClick(field, Qt::Key_Backspace);
        // Letters and Backspace are checked together, since a field that took both would have
        // changed by two characters net.
        QCOMPARE(field->text(), before);
    }
    // The skip ends the whole case, which is why the copying has a loop of its own after the
    // checks that need no clipboard.
    if (compositorPlacesAndActivates())
        QSKIP("a Wayland compositor gives the clipboard only to a client with input from a seat, "
              "and the headless one has no seat");
    for (QLineEdit* field : fields) {
        const QString before = field->text();
        field->setFocus();
        // Emptied for each field, so that text copied from the first cannot pass for the second's.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), before);
    }
}

void TestForm1::resizingKeepsControlsInPlace()
{
    QList<QRect> before;
    // Direct children are enough, because a widget's geometry is relative to its parent.
    const QList<QWidget*> children = m_form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        before << child->geometry();

    m_form->resize(m_form->size() * 2);
    for (qsizetype i = 0; i < children.size(); ++i)
        QCOMPARE(children[i]->geometry(), before[i]);
    // Equal minimum and maximum sizes would fix the window's size, and then the resize above would
    // have tested nothing.
    QVERIFY(m_form->minimumSize().isNull() || m_form->minimumSize() != m_form->maximumSize());
}

namespace {
// Something of the program's that faults while it handles an event.
class Faulty : public QObject
{
public:
    explicit Faulty(bool standard) : m_standard(standard) {}

    bool event(QEvent* event) override
    {
        // Only the event the cases send makes it throw; the rest get QObject's normal handling.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_standard)
            throw std::runtime_error("Guasto di prova");
        // An int is not a std::exception and carries no text, so the program has to show its
        // general message.
        throw 42;
    }

private:
    bool m_standard;
};
} // namespace

void TestForm1::faultEscapingAnEventIsShownAndLoopGoesOn_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("message");

    QTest::newRow("standard exception") << true << "Guasto di prova";
    QTest::newRow("anything else thrown") << false << "Eccezione sconosciuta";
}

void TestForm1::faultEscapingAnEventIsShownAndLoopGoesOn()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);

    Faulty faulty(standard);
    QString shown;
    ModalDriver driver;
    // Set up before the event is posted, because the message box runs a loop of its own and has to
    // be closed from within it.
    driver.onNext("QMessageBox", [&](QWidget* box) {
        shown = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // postEvent() takes ownership of the event, which therefore has to be on the heap.
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QTRY_VERIFY(driver.done());
    // The driver is done once its callback has run, which can be before the box has closed; the
    // next step needs both.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shown, message);

    // The program goes on: the next choice works as ever.
    const QString path = m_dir.filePath(QStringLiteral("dopo il guasto.txt"));
    m_form.chooseTyped(path);
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(path));
}

// The message of a fault shows once the event that faulted is over, not
// inside it, where whatever it was doing (painting, say) is left half done.
void TestForm1::faultMessageWaitsForTheEventLoop()
{
    Faulty faulty(true);
    bool insideTheEvent = false;
    // Starts as true, so that the case can pass only if the callback really ran and found the
    // event over.
    bool shownInside = true;
    ModalDriver driver;
    driver.onNext("QMessageBox", [&](QWidget* box) {
        shownInside = insideTheEvent;
        QTest::keyClick(box, Qt::Key_Return);
    });
    QEvent event(QEvent::User);
    insideTheEvent = true;
    // sendEvent() handles the event before it returns and leaves ownership here, so the flag
    // around it is true exactly while the fault happens. The next line is reached only because the
    // exception is caught further in.
    QCoreApplication::sendEvent(&faulty, &event);
    insideTheEvent = false;
    QTRY_VERIFY(driver.done());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(!shownInside);
}

void TestForm1::faultInsideDialogConfirmationKeepsDialogUsable()
{
    // A handler of ours, which catches its fault where it happens.
    connect(m_form->OpenDialog1, &TOpenDialog::CanClose, this, [](QObject*, bool&) {
        handled([] { throw std::runtime_error("Errore nella conferma"); });
    });

    const QString path = m_dir.filePath(QStringLiteral("conferma.txt"));
    QString shown;
    bool dialogStillOpen = false;
    ModalDriver driver;
    driver.onNext(FileDialogKeys::dialogClass, [&](QWidget* dialog) {
        // Registered from within the first callback, as it needs the dialog, and before the name
        // is confirmed, as the confirmation is what brings the message box up.
        driver.onNext("QMessageBox", [&, dialog](QWidget* box) {
            shown = static_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
            // Waits for the next turn of the event loop, so that this callback can return and the
            // box can close before the dialog is looked at. With the dialog as context, the call
            // is dropped if the dialog has already gone.
            QTimer::singleShot(0, dialog, [&, dialog] {
                dialogStillOpen = dialog->isVisible();
                cancel(dialog);
            });
        });
        typeNameAndConfirm(dialog, path);
    });
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QTRY_VERIFY(driver.done());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(shown, QStringLiteral("Errore nella conferma"));
    QVERIFY(dialogStillOpen);
    // Our own handler ran before the faulty one; the choice was never confirmed.
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(path));
    // The form's fields already show the path, but the dialog was cancelled in the end, so it must
    // not keep the name as chosen.
    QVERIFY(m_form->OpenDialog1->FileName().isEmpty());
}

// The form on its own, before any info box exists.
void TestForm1::infoWithoutAnInfoBoxDoesNothing()
{
    QVERIFY(!AboutBox);
    const int faults = Application()->faultCount();
    QTest::mouseClick(m_form->Button3, Qt::LeftButton);
    // Lets anything the click left in the queue happen before the faults and windows are counted.
    QCoreApplication::processEvents();
    QCOMPARE(Application()->faultCount(), faults);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The one window showing is the form itself; a message or info box would make it two.
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](const QWidget* window) { return window->isVisible(); }),
             1);
}

void TestForm1::closingMainWindowEndsProgramWhateverElseShows_data()
{
    QTest::addColumn<bool>("otherWindow");
    QTest::addColumn<bool>("byButton");

    QTest::newRow("CHIUDI") << false << true;
    QTest::newRow("close box") << false << false;
    QTest::newRow("CHIUDI with another window showing") << true << true;
    QTest::newRow("close box with another window showing") << true << false;
}

void TestForm1::closingMainWindowEndsProgramWhateverElseShows()
{
    QFETCH(bool, otherWindow);
    QFETCH(bool, byButton);

    // The main window is the first form the application creates, as at start-up.
    TApplication* application = Application();
    // Creates the form if there is none yet; a later row that finds Form1 still set uses it again.
    if (!Form1)
        application->createForm(Form1);
    QCOMPARE(application->mainForm(), Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    QWidget other;
    if (otherWindow)
        other.show();

    bool otherShowingAtClose = false;
    // Queued before exec() and run once its loop has started, so the close happens inside the
    // running program.
    QTimer::singleShot(0, Form1, [byButton, &other, &otherShowingAtClose] {
        // Read before the close, because ending the program may hide the other window as well.
        otherShowingAtClose = other.isVisible();
        if (byButton) {
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        } else {
            // What the window manager's close box sends.
            QCloseEvent close;
            // Goes to the window's QWindow, where the platform delivers it, so that the path from
            // there to the form is tested too.
            QCoreApplication::sendEvent(Form1->windowHandle(), &close);
        }
    });
    QTimer watchdog;
    // If closing does not end the loop, this ends it after 10 seconds with code 1, and the
    // comparison with 0 fails instead of the run hanging.
    watchdog.callOnTimeout(application, [application] { application->exit(1); });
    watchdog.start(10000);
    QCOMPARE(application->exec(), 0);
    QVERIFY(!Form1->isVisible());
    // Confirms that the row tested what its name says: the other window was really showing at the
    // close, or really was not.
    QCOMPARE(otherShowingAtClose, otherWindow);
}

QUENDRO_TEST_MAIN(TestForm1)

#include "tst_form1.moc"
