/*
 * Checks that an entry's kind, type and icon are told without opening it, and that pipes, sockets,
 * devices, broken links and unreadable files can be chosen in the Open dialog like any other. A
 * FileKindFixture makes the entries and reports through opened() which were opened; cases that
 * watch for this require the list to be empty. Dialog cases hand FormUnderTest::choose() a
 * callback that drives the dialog, then read the form's two text fields and its count of
 * confirmations.
 */
#include "FileDialogKeys.h"
#include "FileKindFixture.h"
#include "FormUnderTest.h"
#include "OrdinaryUser.h"
#include "TestMain.h"
#include "Watchdog.h"
#include "platform/Platform.h"
#include "vcl/FileKindIconProvider.h"
#include "vcl/explorer/ExplorerDialog.h"
#include "vcl/explorer/model/FolderTexts.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <optional>

using namespace FileDialogKeys;

// Lets a FileKind be a column of test data and be read back with QFETCH.
Q_DECLARE_METATYPE(FileKind)

// Names whatever was opened, if anything was.
#define QVERIFY_NOTHING_OPENED(opened)                                                             \
    do {                                                                                           \
        const QStringList& list = (opened);                                                        \
        QVERIFY2(list.isEmpty(), qPrintable(QStringLiteral("opened: ") + list.join(u", ")));       \
    } while (false)

namespace {
// Turns a key from the test tables into a path. The tables are filled before a case makes its
// fixture, so they cannot hold the paths themselves.
QString entry(const FileKindFixture& fixture, const QString& key)
{
    if (key == u"pipe")
        return fixture.pipe();
    if (key == u"socket")
        return fixture.socket();
    if (key == u"dangling")
        return fixture.danglingLink();
    if (key == u"folder")
        return fixture.folder();
    if (key == u"folder link")
        return fixture.folderLink();
    if (key == u"unlisted")
        return fixture.unlisted();
    if (key == u"unreadable")
        return fixture.unreadable();
    if (key == u"plain")
        return fixture.plain();
    if (key == u"vanishing")
        return fixture.vanishing();
    if (key == u"device")
        return FileKindFixture::device();
    // Ends the program, so a misspelt key in a table cannot pass for some other entry.
    qFatal("no such entry in the fixture");
}

// Runs an action at the moment the user confirms the given choice in the
// file dialog: Enter in the name box holding it, Enter or a double click in
// the file list.
class AtConfirmation : public QObject
{
public:
    AtConfirmation(const QString& path, std::function<void()> action)
        : m_path(path), m_action(std::move(action))
    {
        // A filter on the application sees each event before the widget it is meant for, so the
        // action is done by the time the dialog handles the Enter or double click.
        qApp->installEventFilter(this);
    }
    ~AtConfirmation() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The action is emptied before it is called, so it runs once at most, even if it causes
        // further events that would match.
        if (m_action && confirms(watched, event))
            std::exchange(m_action, nullptr)();
        // The event goes on to its widget: the dialog must still handle the confirmation.
        return false;
    }

private:
    bool confirms(QObject* watched, QEvent* event) const
    {
        const bool enter = event->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        // Only the file dialog's own name box counts, and only while it holds the whole path.
        // Enter on a folder typed on the way there is let through without running the action.
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && enter)
            return box->window()->inherits(FileDialogKeys::dialogClass) &&
                   box == FileDialogKeys::nameBoxOf(box->window()) && box->text() == m_path;
        // Keys go to the view itself, but mouse events go to its viewport, whose parent is the
        // view. The cast takes a null parent and gives null.
        const bool inList = qobject_cast<QAbstractItemView*>(watched) ||
                            qobject_cast<QAbstractItemView*>(watched->parent());
        // The path is not compared here, so the awaited choice must be the first thing confirmed
        // in a list.
        return inList && (enter || event->type() == QEvent::MouseButtonDblClick);
    }

    QString m_path;
    std::function<void()> m_action;
};
} // namespace

class TestFileKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kindIsToldFromMetadataAlone_data();
    void kindIsToldFromMetadataAlone();
    void typeAndIconIgnoreContent();
    void foldersFilesAndLinksLookApart();
    void browsingOpensNothing();
    void listShowsWhatEachEntryIs();
    void anyKindIsShownAtOnce_data();
    void anyKindIsShownAtOnce();
    void linkToFolderIsEnteredAndKeptInThePath();

private:
    // Empty until initTestCase(), so that it is made when the cases start and not with the test
    // object.
    std::optional<Watchdog> m_watchdog;
    FormUnderTest m_form;
};

void TestFileKinds::initTestCase()
{
    m_watchdog.emplace();
}

void TestFileKinds::init()
{
    // The form is started for every case, so the fields and the count of confirmations begin
    // afresh.
    QVERIFY(m_form.start());
}

void TestFileKinds::cleanup()
{
    m_form.finish();
}

void TestFileKinds::kindIsToldFromMetadataAlone_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<FileKind>("kind");

    QTest::newRow("named pipe") << "pipe" << FileKind::Pipe;
    QTest::newRow("socket") << "socket" << FileKind::Socket;
    // A link whose target is missing is a kind of its own, not a missing file.
    QTest::newRow("dangling link") << "dangling" << FileKind::BrokenLink;
    QTest::newRow("folder") << "folder" << FileKind::Folder;
    QTest::newRow("link to a folder") << "folder link" << FileKind::LinkToFolder;
    // Reading an entry's status needs neither a listing of its folder nor leave to read it, so
    // this one and the next are files like any other.
    QTest::newRow("file in a folder that cannot be listed") << "unlisted" << FileKind::File;
    QTest::newRow("unreadable file") << "unreadable" << FileKind::File;
    QTest::newRow("file without a suffix") << "plain" << FileKind::File;
    QTest::newRow("character device") << "device" << FileKind::Device;
}

void TestFileKinds::kindIsToldFromMetadataAlone()
{
    QFETCH(QString, key);
    QFETCH(FileKind, kind);

    FileKindFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    const QFileInfo info(entry(fixture, key));
    const FileKindIconProvider provider;
    {
        // Opening a pipe with no writer for reading blocks, so a lookup that did so would hang
        // here. The watchdog is armed for this block alone, with a text that names the entry.
        const Watchdog::Armed armed(*m_watchdog, "telling the kind of " + key.toUtf8());
        QCOMPARE(fileKind(info), kind);
        QVERIFY(!provider.type(info).isEmpty());
        QVERIFY(!provider.icon(info).isNull());
    }
    QVERIFY_NOTHING_OPENED(fixture.opened());
}

void TestFileKinds::typeAndIconIgnoreContent()
{
    // Two files without a suffix, a script and an empty one, and two with the
    // same suffix but different content: only names and kinds tell them apart.
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("script")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho ciao\n");
    // Closed so that the content is on disk before the provider looks; held back in a buffer, it
    // could not show whether content affects the answer.
    script.close();
    QFile(dir.filePath(QStringLiteral("empty"))).open(QIODevice::WriteOnly);
    QFile png(dir.filePath(QStringLiteral("picture.png")));
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write("\x89PNG\r\n\x1a\n");
    png.close();
    QFile text(dir.filePath(QStringLiteral("text.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just words");
    text.close();

    const FileKindIconProvider provider;
    const auto type = [&](const char* name) {
        return provider.type(QFileInfo(dir.filePath(QLatin1String(name))));
    };
    // QIcon has no comparison of its own, so the cache key stands in for it: equal keys mean one
    // shared icon, not two that look alike.
    const auto icon = [&](const char* name) {
        return provider.icon(QFileInfo(dir.filePath(QLatin1String(name)))).cacheKey();
    };
    QCOMPARE(type("script"), type("empty"));
    QCOMPARE(icon("script"), icon("empty"));
    QCOMPARE(type("picture.png"), type("text.png"));
    // With no suffix in common the types must differ, or the equalities above would hold for a
    // provider that says the same of everything.
    QVERIFY(type("picture.png") != type("script"));
    QVERIFY(type("picture.png").contains(QStringLiteral("png")));
}

void TestFileKinds::foldersFilesAndLinksLookApart()
{
    FileKindFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    // The fixture's folder link is joined by a link to a file, giving a folder, a file and a link
    // to each.
    const QString fileLink = fixture.root() + QStringLiteral("/file-link");
    QVERIFY(QFile::link(fixture.plain(), fileLink));
    const FileKindIconProvider provider;
    // A set drops equal keys, so it holds four only if no two of the icons are the same.
    QSet<qint64> icons;
    for (const QString& path : {fixture.folder(), fixture.plain(), fixture.folderLink(), fileLink})
        icons << provider.icon(QFileInfo(path)).cacheKey();
    QCOMPARE(icons.size(), 4);
    // Where the dialog asks by icon type, as for the places beside the list.
    QCOMPARE(provider.icon(QAbstractFileIconProvider::Folder).cacheKey(),
             provider.icon(QFileInfo(fixture.folder())).cacheKey());
}

void TestFileKinds::browsingOpensNothing()
{
    FileKindFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    QStringList openWhileShown;

    // A check that fails inside the callback returns from the callback only, so what matters
    // afterwards is kept outside it and checked again below.
    m_form.choose("browsing the fixture", [&](QWidget* widget) {
        auto* dialog = qobject_cast<ExplorerDialog*>(widget);
        QVERIFY(dialog);
        const FolderModel* model = dialog->folderModel();
        // The link to a folder must be shown under its own path, not its target's, and /dev brings
        // in device files.
        for (const QString& folder :
             {fixture.root(), fixture.folderLink(), QStringLiteral("/dev")}) {
            for (const bool list : {true, false}) {
                // Both views are tried in each folder. On the second round the folder is already
                // shown, and typing it again must leave the dialog there.
                list ? dialog->showList() : dialog->showDetails();
                typeNameAndConfirm(dialog, folder);
                QTRY_COMPARE(dialog->folder(), folder);
                // Every entry listed with its icon and type, and painted.
                QTRY_VERIFY(model->rowCount() > 0 && !model->isLoading());
                // Column 2 is the type, which has to be filled in without a look inside the entry.
                QVERIFY(!model->index(0, 2).data().toString().isEmpty());
                // Paints the dialog into an image, which makes the view ask for the icons of its
                // visible rows.
                dialog->grab();
            }
        }
        // Taken before cancel(), so anything opened while browsing is told apart from what closing
        // the dialog might open.
        openWhileShown = fixture.opened();
        cancel(dialog);
    });
    QVERIFY_NOTHING_OPENED(openWhileShown);
    QVERIFY_NOTHING_OPENED(fixture.opened());
}

void TestFileKinds::listShowsWhatEachEntryIs()
{
    // The list tells kinds from the status it read while listing, not from a
    // fresh look at each entry: both must come to the same kind, and each
    // kind has a type and an icon.
    FileKindFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    QVERIFY(QFile::link(fixture.plain(), fixture.root() + QStringLiteral("/file-link")));
    // System is what brings in pipes, sockets and broken links, and Hidden the names that begin
    // with a dot. Without either, this list would fall short of the dialog's.
    const QStringList entries =
        QDir(fixture.root())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Guards the comparison below: a listing that came back empty or short would prove little.
    QVERIFY(entries.size() >= 10);

    m_form.choose("listing every kind", [&](QWidget* widget) {
        auto* dialog = qobject_cast<ExplorerDialog*>(widget);
        QVERIFY(dialog);
        FolderModel* model = dialog->folderModel();
        QList<std::pair<QString, FolderEntry>> listed;
        // /dev is visited for its one known device, and the fixture's folder last, so that hidden
        // entries are turned on only where they are counted.
        for (const QString& folder : {QStringLiteral("/dev"), fixture.root()}) {
            typeNameAndConfirm(dialog, folder);
            QTRY_COMPARE(dialog->folder(), folder);
            if (folder == fixture.root())
                model->setShowHidden(true);
            QTRY_VERIFY(!model->isLoading());
            for (int row = 0; row < model->rowCount(); ++row) {
                // A reference into the model, which goes on to another folder; append() below
                // therefore stores a copy.
                const FolderEntry& entry = model->entry(row);
                const QString path = folder + QLatin1Char('/') + QString::fromUtf8(entry.name);
                if (folder == fixture.root() || path == FileKindFixture::device())
                    listed.append({path, entry});
            }
        }
        // All of the fixture's entries and the one device from /dev: 10 in the folder would make
        // 11 here.
        QCOMPARE(listed.size(), entries.size() + 1);
        for (const auto& [path, entry] : std::as_const(listed)) {
            QCOMPARE(int(entry.kind), int(fileKind(QFileInfo(path))));
            QVERIFY2(!typeText(entry).isEmpty(), qPrintable(path));
        }
        // Nothing is chosen: this case is about the listing alone.
        cancel(dialog);
    });
    QVERIFY_NOTHING_OPENED(fixture.opened());
}

void TestFileKinds::anyKindIsShownAtOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Way>("way");
    // asUser runs the choice without root's rights, since root may read whatever the permissions
    // say. deleteAtConfirmation removes the entry at the very Enter or double click that chooses
    // it.
    QTest::addColumn<bool>("asUser");
    QTest::addColumn<bool>("deleteAtConfirmation");

    // A pipe with no writer is the hardest case: anything that opens it to read waits for a writer
    // that does not come.
    QTest::newRow("named pipe with no writer, typed") << "pipe" << Way::Typed << false << false;
    QTest::newRow("named pipe with no writer, picked")
        << "pipe" << Way::ClickAndEnter << false << false;
    QTest::newRow("named pipe with no writer, double click")
        << "pipe" << Way::DoubleClick << false << false;
    QTest::newRow("socket, typed") << "socket" << Way::Typed << false << false;
    QTest::newRow("socket, picked") << "socket" << Way::ClickAndEnter << false << false;
    QTest::newRow("dangling link, typed") << "dangling" << Way::Typed << false << false;
    QTest::newRow("dangling link, double click")
        << "dangling" << Way::DoubleClick << false << false;
    QTest::newRow("character device, typed") << "device" << Way::Typed << false << false;
    QTest::newRow("character device, picked") << "device" << Way::ClickAndEnter << false << false;
    QTest::newRow("file without a suffix, double click")
        << "plain" << Way::DoubleClick << false << false;
    QTest::newRow("file in a folder that cannot be listed, typed")
        << "unlisted" << Way::Typed << true << false;
    QTest::newRow("unreadable file, typed") << "unreadable" << Way::Typed << true << false;
    QTest::newRow("unreadable file, picked") << "unreadable" << Way::ClickAndEnter << true << false;
    // The dialog finds the entry while it is being chosen but no longer when it acts on the
    // choice; the path must reach the form all the same.
    QTest::newRow("deleted as it is confirmed, typed")
        << "vanishing" << Way::Typed << false << true;
    QTest::newRow("deleted as it is confirmed, picked")
        << "vanishing" << Way::ClickAndEnter << false << true;
    QTest::newRow("deleted as it is confirmed, double click")
        << "vanishing" << Way::DoubleClick << false << true;
}

void TestFileKinds::anyKindIsShownAtOnce()
{
    QFETCH(QString, key);
    QFETCH(Way, way);
    QFETCH(bool, asUser);
    QFETCH(bool, deleteAtConfirmation);

    FileKindFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    const QString path = entry(fixture, key);

    // Made after the fixture, so the entries are created with the rights the test started with.
    // Declared after it too, so an early return undoes the change of user before the fixture goes.
    std::optional<OrdinaryUser> user;
    if (asUser) {
        user.emplace();
        if (!user->isActive())
            QSKIP(qPrintable(QStringLiteral("permissions do not apply to root, and ") +
                             user->error()));
        // The case is what it claims: the user cannot read or list it.
        if (key == u"unlisted")
            QVERIFY(!QDir(QFileInfo(path).path()).isReadable() ||
                    QDir(QFileInfo(path).path()).entryList().isEmpty());
        else
            QVERIFY(!QFile(path).open(QIODevice::ReadOnly));
    }
    // In place before the dialog opens, and holding its own copy of the path.
    std::optional<AtConfirmation> deletion;
    if (deleteAtConfirmation)
        deletion.emplace(path, [path] { QFile::remove(path); });

    m_form.choose(QByteArray("choosing ") + QTest::currentDataTag(),
                  [&](QWidget* dialog) { confirmPath(dialog, path, way); });
    // The first user's rights are back before the results are checked.
    user.reset();

    // Edit1 shows the whole path and Edit2 the name alone, whatever the kind of entry.
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(path));
    QCOMPARE(m_form->Edit2->text(), QFileInfo(path).fileName());
    // One choice, one confirmation: a double click or a click and Enter must not count twice.
    QCOMPARE(m_form.confirmations(), 1);
    // Shows that the deletion did run, and so that the form was given a path with nothing behind
    // it.
    if (deleteAtConfirmation)
        QVERIFY(!QFileInfo::exists(path));
    QVERIFY_NOTHING_OPENED(fixture.opened());
}

void TestFileKinds::linkToFolderIsEnteredAndKeptInThePath()
{
    FileKindFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    const QString inner = fixture.folderLink() + QStringLiteral("/inner.txt");

    // Stays empty if the callback stops early, so the comparison after it fails as well.
    QString enteredFolder;
    m_form.choose("choosing through a link to a folder", [&](QWidget* widget) {
        QWidget* dialog = widget;
        // Confirming a folder, or a link to one, goes into it, as in any Open dialog.
        typeNameAndConfirm(dialog, fixture.folderLink());
        // The link's own path is expected, not that of the folder it leads to.
        QTRY_COMPARE(folderShown(dialog), fixture.folderLink());
        QVERIFY(dialog->isVisible());
        enteredFolder = folderShown(dialog);
        confirmPath(dialog, inner, Way::ClickAndEnter);
    });
    QCOMPARE(enteredFolder, fixture.folderLink());
    // The file is reached through the link, and the path keeps the link's name.
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(inner));
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("inner.txt"));
    // The dialog was confirmed twice, first on the link and then on the file, but entering a
    // folder chooses nothing, so the count is 1.
    QCOMPARE(m_form.confirmations(), 1);
    QVERIFY_NOTHING_OPENED(fixture.opened());
}

QUENDRO_TEST_MAIN(TestFileKinds)

#include "tst_filekinds.moc"
