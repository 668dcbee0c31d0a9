/*
 * Builds a real ExplorerDialog for each case and drives it by mouse-free means: typed keys,
 * resizes and calls to its accessors. The environment is pointed at folders made in a temporary
 * directory before the first case and put back after the last, so the places shown come from files
 * written here. Each case gets a new dialog from init() and loses it in cleanup(), so no folder or
 * size carries over to the next. Where an answer may come later than the call that asks for it,
 * the cases wait with the QTRY macros before they compare.
 */
#include "StallingShare.h"
#include "TestMain.h"
#include "vcl/explorer/AnchoredLayout.h"
#include "vcl/explorer/ExplorerDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The program's own Open dialog as its form builds it, shown off screen: no
// type row, every column's heading and longest type whole, the user's places
// at its side (those not there left out), and each control at the sides its
// form anchors it to as the dialog is resized. The home and configuration
// folders are the case's own.
class TestExplorerDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void noTypeRow();
    void everyHeadingAndTypeWhole();
    void placesAtTheSide();
    void controlsKeepTheirSides_data();
    void controlsKeepTheirSides();
    void followsTheFolderShown();
    void typedFolders_data();
    void typedFolders();
    void typingOnDropsWhatEnterStillWaitsFor();

private:
    // Finds a control by object name and type at any depth below the dialog. A name that is there
    // with another type gives null too, so a QVERIFY on the result checks both.
    template <typename T> T* part(const char* name) const
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }

    // Declared before m_dialog and so destroyed after it: the folders outlast any dialog that
    // reads them.
    QTemporaryDir m_folders;
    std::unique_ptr<ExplorerDialog> m_dialog;
    // These three hold the variables as they stood before initTestCase() changed them, for
    // cleanupTestCase() to put back.
    QByteArray m_home;
    QByteArray m_config;
    QByteArray m_data;
};

void TestExplorerDialog::initTestCase()
{
    QVERIFY(m_folders.isValid());
    m_home = qgetenv("HOME");
    m_config = qgetenv("XDG_CONFIG_HOME");
    m_data = qgetenv("XDG_DATA_HOME");
    const QDir root(m_folders.path());
    // mkpath() makes the parents as well, so casa, casa/.config and dati need no entry of their
    // own.
    for (const char* folder : {"casa/.config/gtk-3.0", "casa/.local/share", "casa/Scrivania",
                               "casa/Documenti", "dati/Progetti", "dati/Foto"})
        QVERIFY(root.mkpath(QString::fromUtf8(folder)));
    // Set before init() builds the first dialog. The two XDG variables are set along with HOME
    // because a value inherited from the user's session would take precedence over the folders
    // under HOME.
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("casa"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("casa/.config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("casa/.local/share"))));
    // True only if the file opened and took every byte. It is closed, and so flushed, as the
    // lambda returns, before any dialog can read it.
    const auto write = [&root](const char* name, const QByteArray& text) {
        QFile file(root.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // The downloads' folder and one bookmark are not there.
    QVERIFY(write("casa/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                                                 "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n"
                                                 "XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"));
    const QByteArray data = QFile::encodeName(root.filePath(QStringLiteral("dati")));
    QVERIFY(write("casa/.config/gtk-3.0/bookmarks",
                  "file://" + data + "/Progetti I miei progetti\nfile://" + data + "/Perso\n"));
    // A second source of bookmarks, in another format, where the label is the title element.
    QVERIFY(write("casa/.local/share/user-places.xbel",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel>\n <bookmark href=\"file://" +
                      data + "/Foto\">\n  <title>Foto</title>\n </bookmark>\n</xbel>\n"));
}

void TestExplorerDialog::cleanupTestCase()
{
    qputenv("HOME", m_home);
    qputenv("XDG_CONFIG_HOME", m_config);
    qputenv("XDG_DATA_HOME", m_data);
}

void TestExplorerDialog::init()
{
    m_dialog = std::make_unique<ExplorerDialog>();
    m_dialog->startFrom({});
    // Several cases read sizes and positions, which settle only once the window is up, hence the
    // wait for it to be exposed.
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestExplorerDialog::cleanup()
{
    m_dialog.reset();
}

void TestExplorerDialog::noTypeRow()
{
    // "Cerca in" is the one list to pick from; no read-only box either.
    QCOMPARE(m_dialog->findChildren<QComboBox*>().size(), 1);
    // The count alone would also pass with some other combo box, so the one left is checked by
    // name.
    QVERIFY(part<QComboBox>("lookInBox"));
    // Leaving out the first letter lets one case-sensitive search catch both "Type" and "type".
    const QList<QLabel*> labels = m_dialog->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        QVERIFY2(!label->text().contains(QLatin1String("ype")), qPrintable(label->text()));
    // Counted at any depth, so a push button added to the dialog fails here until this number is
    // raised.
    QCOMPARE(m_dialog->findChildren<QPushButton*>().size(), 2);
}

void TestExplorerDialog::everyHeadingAndTypeWhole()
{
    auto* view = part<QTableView>("detailsView");
    QVERIFY(view);
    const QHeaderView* header = view->horizontalHeader();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        // The hint is the width a heading needs with its margins; a narrower section would cut the
        // text short.
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(view->model()->headerData(column, Qt::Horizontal).toString()));
        total += header->sectionSize(column);
    }
    // The longest types, as the column shows them.
    const QFontMetrics metrics(view->font());
    // Column 2 holds the types. The comparison is strict because a cell needs some room beside its
    // text: one exactly as wide as the column would already be cut.
    for (const char* type : {"Collegamento a cartella", "Collegamento non valido", "File XXXXXXXX"})
        QVERIFY2(metrics.horizontalAdvance(QString::fromUtf8(type)) < header->sectionSize(2), type);
    // All four side by side at the size the dialog opens at.
    QVERIFY2(total <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(total).arg(view->viewport()->width())));
}

void TestExplorerDialog::placesAtTheSide()
{
    auto* places = part<QListWidget>("placesList");
    QVERIFY(places);
    // Hidden rows are passed over, so what is compared is what the user sees, not all that the
    // list holds.
    const auto shown = [places] {
        QStringList labels;
        for (int row = 0; row < places->count(); ++row)
            if (!places->item(row)->isHidden())
                labels << places->item(row)->text();
        return labels;
    };
    // The order counts: the home folder by its own name, the desktop and documents from
    // user-dirs.dirs, the GTK bookmark, the one from user-places.xbel, then the root.
    const QStringList expected{QStringLiteral("casa"),      QStringLiteral("Scrivania"),
                               QStringLiteral("Documenti"), QStringLiteral("I miei progetti"),
                               QStringLiteral("Foto"),      QStringLiteral("/")};
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected, 20000);
    // Cerca in lists them too, after the folders on the way to the one shown.
    const QComboBox* lookIn = part<QComboBox>("lookInBox");
    // Read once, with no wait: when the side list is complete, this one must be too. Only presence
    // is checked below, since the folders on the way to the current one come before the places.
    QStringList listed;
    for (int index = 0; index < lookIn->count(); ++index)
        listed << lookIn->itemText(index);
    for (const QString& place : expected)
        QVERIFY2(listed.contains(place), qPrintable(place));
    QVERIFY(!listed.contains(QStringLiteral("Scaricati")));
    QVERIFY(!listed.contains(QStringLiteral("Perso")));
}

void TestExplorerDialog::controlsKeepTheirSides_data()
{
    // Each flag tells how a control answers a larger dialog. One held at both sides widens or
    // grows; one held at the far side alone moves and keeps its size; one with no flag set for a
    // direction stays as it is.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("widens");
    QTest::addColumn<bool>("grows");
    QTest::addColumn<bool>("movesRight");
    QTest::addColumn<bool>("movesDown");

    QTest::newRow("Cerca in") << "lookInBox" << true << false << false << false;
    QTest::newRow("Up") << "upButton" << false << false << true << false;
    QTest::newRow("places") << "placesList" << false << true << false << false;
    QTest::newRow("details") << "detailsView" << true << true << false << false;
    QTest::newRow("list") << "listView" << true << true << false << false;
    QTest::newRow("name box") << "nameBox" << true << false << false << true;
    QTest::newRow("its label") << "nameLabel" << false << false << false << true;
    QTest::newRow("Apri") << "openButton" << false << false << true << true;
    QTest::newRow("Annulla") << "cancelButton" << false << false << true << true;
}

void TestExplorerDialog::controlsKeepTheirSides()
{
    QFETCH(QString, name);
    QFETCH(bool, widens);
    QFETCH(bool, grows);
    QFETCH(bool, movesRight);
    QFETCH(bool, movesDown);
    auto* control = m_dialog->findChild<QWidget*>(name);
    QVERIFY(control);
    if (name == u"listView")
        m_dialog->showList(); // laid out once shown
    const QSize opened = m_dialog->size();
    // Read after showList(), so that the list view's rectangle is the one it has once laid out.
    const QRect before = control->geometry();
    // Width and height grow by different amounts, so a control that follows the wrong one is
    // caught.
    const QSize by(160, 90);
    m_dialog->resize(opened + by);
    QTRY_COMPARE(m_dialog->size(), opened + by);
    // adjusted() adds to the left, top, right and bottom edges in turn. The name box gets 0, 90,
    // 160, 90: 160 wider, 90 lower, same height. The open button gets 160, 90, 160, 90: moved,
    // same size.
    QTRY_COMPARE(control->geometry(),
                 before.adjusted(movesRight ? by.width() : 0, movesDown ? by.height() : 0,
                                 widens || movesRight ? by.width() : 0,
                                 grows || movesDown ? by.height() : 0));
    // Smaller than its form, down to its least: still every control inside.
    m_dialog->resize(1, 1);
    // A widget is never resized below its minimum, so asking for 1 by 1 gives the least size
    // allowed.
    QTRY_COMPARE(m_dialog->size(), m_dialog->minimumSize());
    // The share is applied in floating point and rounded once by toSize(), as the minimum in whole
    // pixels must be.
    QVERIFY((QSizeF(opened) * AnchoredLayout::minimumShare).toSize() == m_dialog->size());
    QVERIFY(m_dialog->rect().contains(control->geometry()));
}

// Rows come, go and change in place as the folder does, the one picked
// staying picked.
void TestExplorerDialog::followsTheFolderShown()
{
    QTemporaryDir folder;
    QDir dir(folder.path());
    // Append mode makes a missing file and adds to one that is there, which the size check at the
    // end relies on.
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Append) &&
               file.write(text) == text.size();
    };
    QVERIFY(write(QStringLiteral("b.txt"), "b"));
    QVERIFY(write(QStringLiteral("d.txt"), "d"));
    // Given a file, the dialog shows the folder that holds it.
    m_dialog->startFrom(dir.filePath(QStringLiteral("b.txt")));
    FolderModel* model = m_dialog->folderModel();
    // Both conditions are needed: a model that is not loading may still hold the rows of the
    // folder shown before.
    QTRY_VERIFY(!model->isLoading() && model->rowCount() == 2);
    const auto names = [model] {
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data().toString();
        return shown;
    };
    QAbstractItemView* view = m_dialog->shownView();
    // Row 1 of b.txt, d.txt. Making it current must also put its name in the box.
    view->setCurrentIndex(model->index(1, 0));
    QCOMPARE(m_dialog->nameBox()->text(), QStringLiteral("d.txt"));

    // One name sorts before both files and one between them, so d.txt moves from row 1 to row 3. A
    // pick kept by row number would end up on b.txt.
    QVERIFY(write(QStringLiteral("a.txt"), "a"));
    QVERIFY(write(QStringLiteral("c.txt"), "c"));
    QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}), 10000);
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("d.txt"));
    // A row removed above the pick moves it again, from row 3 to row 2.
    QVERIFY(dir.remove(QStringLiteral("b.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{"a.txt", "c.txt", "d.txt"}), 10000);
    // 1999 bytes are added to the 1 already there, making 2000, shown as "2,0 kB" with a thousand
    // bytes to the kB. The row must change in place, with the pick still on it.
    QVERIFY(write(QStringLiteral("d.txt"), QByteArray(1999, 'x')));
    QTRY_COMPARE_WITH_TIMEOUT(model->index(2, 1).data().toString(), QStringLiteral("2,0 kB"),
                              10000);
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("d.txt"));
}

void TestExplorerDialog::typedFolders_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the folder then shown, under the case's folder
    QTest::addColumn<QString>("said");  // what the dialog says of it

    QTest::newRow("a folder") << "sotto/"
                              << "sotto"
                              << "";
    // The folder shown is compared as a clean path, so the dots must be gone from it.
    QTest::newRow("a folder and up again") << "sotto/../sotto/./"
                                           << "sotto"
                                           << "";
    // An empty name stands for the case's root folder, the parent of the one the dialog starts in.
    QTest::newRow("the folder above") << ".."
                                      << ""
                                      << "";
    // A dot stands for the starting folder itself: the dialog must not have moved.
    QTest::newRow("no such folder") << "nessuna/"
                                    << "."
                                    << "non esiste";
    // The file exists, but the slash at the end asks for a folder, so the answer differs from that
    // for a missing name.
    QTest::newRow("a file, as a folder") << "nota.txt/"
                                         << "."
                                         << "non è una cartella";
}

// A typed folder is entered once it is known to be one; the dialog stays
// where it was, saying why, for one that is not.
void TestExplorerDialog::typedFolders()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    QTemporaryDir root;
    const QString start = root.filePath(QStringLiteral("qui"));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("qui/sotto")));
    QFile note(start + QStringLiteral("/nota.txt"));
    // Opening for writing is what creates the file; its content plays no part.
    QVERIFY(note.open(QIODevice::WriteOnly));
    m_dialog->startFrom(start + QStringLiteral("/nota.txt"));
    QTRY_VERIFY(!m_dialog->folderModel()->isLoading());
    QLineEdit* box = m_dialog->nameBox();
    box->clear();
    // Typed key by key, so the dialog gets the edits a user would cause, which setText() would not
    // report as typing.
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    // With "sotto" this is qui/sotto under the root; with "." cleanPath() drops the dot and leaves
    // qui.
    const QString expected = shown.isEmpty() ? root.path() : QDir::cleanPath(start + u'/' + shown);
    const auto* status = part<QLabel>("statusLabel");
    if (said.isEmpty()) {
        QTRY_COMPARE(m_dialog->folder(), expected);
        QTRY_VERIFY(!m_dialog->folderModel()->isLoading());
    } else {
        // The message is waited for before the folder is compared. The folder has not changed at
        // first either, so comparing at once would pass before any answer had come.
        QTRY_VERIFY2(status->text().contains(said), qPrintable(status->text()));
        QCOMPARE(m_dialog->folder(), expected);
    }
    // Enter on a folder, good or bad, must not close the dialog.
    QVERIFY(m_dialog->isVisible());
}

// Enter on a folder path in a share that does not answer waits for the
// answer (up to the deadline) before it goes there; a user who types on
// meanwhile has moved on: what was typed stays, and the dialog stays.
void TestExplorerDialog::typingOnDropsWhatEnterStillWaitsFor()
{
    StallingShare share;
    QVERIFY2(share.error().isEmpty(), qPrintable(share.error()));
    // Stalled before the path is typed, so no question about it can be answered early.
    share.stall();
    const QString before = m_dialog->folder();
    QLineEdit* box = m_dialog->nameBox();
    box->clear();
    QTest::keyClicks(box, share.mount() + u'/');
    QTest::keyClick(box, Qt::Key_Return);
    const auto* query = m_dialog->findChild<PathQuery*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(query);
    // Without this the case could pass for the wrong reason: the answer might have come before the
    // user typed on.
    QVERIFY(query->isAsking());
    QTest::keyClicks(box, QStringLiteral("altro"));
    // Only once nothing is being asked any more can the folder be compared: until then a late move
    // could still follow.
    QTRY_VERIFY_WITH_TIMEOUT(!query->isAsking(), 10000);
    // The new letters follow the slash typed before Enter: for a mount at /m the box reads
    // /m/altro.
    QCOMPARE(box->text(), share.mount() + QStringLiteral("/altro"));
    QCOMPARE(m_dialog->folder(), before);
}

QUENDRO_TEST_MAIN(TestExplorerDialog)

#include "tst_explorerdialog.moc"
