#include "TestMain.h"
#include "vcl/FileDialogParts.h"
#include "vcl/OpenDialogSetup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

// Qt's own Open dialog as the program sets it up (setUpOpenDialog), shown
// off screen: no type row and nothing left where it stood, every column's
// heading whole within the screen, and at its side the home folder, the
// user's folders that exist by their desktop names, the root, and what the
// user added there before. The home and configuration folders are the
// case's own, so user-dirs.dirs and Qt's QtProject.conf are its own too.
class TestOpenDialogSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void noTypeRow();
    void everyHeadingWhole();
    void userFoldersAtTheSide();
    void placesTheUserAddedAreKept();

private:
    QFileDialog* showDialog();

    std::unique_ptr<QTemporaryDir> m_folders;
    std::unique_ptr<QFileDialog> m_dialog;
    QByteArray m_home;
    QByteArray m_config;
};

// One home for all the cases: Qt finds its QtProject.conf once a process.
void TestOpenDialogSetup::initTestCase()
{
    m_folders = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folders->isValid());
    m_home = qgetenv("HOME");
    m_config = qgetenv("XDG_CONFIG_HOME");
    const QDir root(m_folders->path());
    QVERIFY(root.mkpath(QStringLiteral("casa/.config")));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("casa"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("casa/.config"))));
    // The desktop's names, in $HOME and elsewhere; the downloads' folder
    // does not exist.
    for (const char* folder : {"casa/Scrivania", "casa/Documenti", "dati/Immagini"})
        QVERIFY(root.mkpath(QString::fromUtf8(folder)));
    QFile dirs(root.filePath(QStringLiteral("casa/.config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("# written by xdg-user-dirs-update\n"
               "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n"
               "XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"
               "XDG_PICTURES_DIR=\"" +
               QFile::encodeName(root.filePath(QStringLiteral("dati/Immagini"))) +
               "\"\n"
               "XDG_MUSIC_DIR=\"$HOME/\"\n");
}

void TestOpenDialogSetup::cleanupTestCase()
{
    qputenv("HOME", m_home);
    qputenv("XDG_CONFIG_HOME", m_config);
    m_folders.reset();
}

// What Qt's dialog kept of the case before goes.
void TestOpenDialogSetup::init()
{
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .remove(QStringLiteral("FileDialog"));
}

void TestOpenDialogSetup::cleanup()
{
    m_dialog.reset();
}

QFileDialog* TestOpenDialogSetup::showDialog()
{
    m_dialog = std::make_unique<QFileDialog>();
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    setUpOpenDialog(m_dialog.get());
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        return nullptr;
    return m_dialog.get();
}

void TestOpenDialogSetup::noTypeRow()
{
    QFileDialog* dialog = showDialog();
    QVERIFY(dialog);
    const FileDialogParts parts(dialog);
    QVERIFY(!parts.typeLabel()->isVisible());
    QVERIFY(!parts.typeBox()->isVisible());
    // The name row is the last before the buttons, with no gap where the
    // type row stood: the buttons follow it as closely as the name row
    // follows the list.
    const QWidget* list = parts.shownView();
    const int listToName =
        parts.nameBox()->geometry().top() - list->mapTo(dialog, QPoint(0, list->height())).y();
    const int nameToButtons =
        parts.buttons()->mapTo(dialog, QPoint(0, 0)).y() - parts.nameBox()->geometry().bottom();
    QVERIFY2(nameToButtons <= listToName + 2,
             qPrintable(QStringLiteral("%1 px between the name row and the buttons, %2 above it")
                            .arg(nameToButtons)
                            .arg(listToName)));
}

void TestOpenDialogSetup::everyHeadingWhole()
{
    QFileDialog* dialog = showDialog();
    QVERIFY(dialog);
    auto* view = qobject_cast<QTreeView*>(FileDialogParts(dialog).detailView());
    QVERIFY(view);
    const QHeaderView* header = view->header();
    for (int column = 0; column < header->count(); ++column) {
        const int shown =
            column == header->count() - 1
                ? header->viewport()->width() - header->sectionViewportPosition(column)
                : header->sectionSize(column);
        QVERIFY2(shown >= header->sectionSizeHint(column),
                 qPrintable(QStringLiteral("column %1 (%2) is %3 px, its heading %4")
                                .arg(column)
                                .arg(header->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(shown)
                                .arg(header->sectionSizeHint(column))));
    }
    // Larger than Qt's own size, within the screen's free area.
    const QRect free = dialog->screen()->availableGeometry();
    QVERIFY(dialog->width() <= free.width() && dialog->height() <= free.height());
    QVERIFY(dialog->width() > QFileDialog().sizeHint().width());
}

void TestOpenDialogSetup::userFoldersAtTheSide()
{
    QFileDialog* dialog = showDialog();
    QVERIFY(dialog);
    const QDir root(m_folders->path());
    const QList<QUrl> expected = {
        QUrl::fromLocalFile(root.filePath(QStringLiteral("casa"))),
        QUrl::fromLocalFile(root.filePath(QStringLiteral("casa/Scrivania"))),
        QUrl::fromLocalFile(root.filePath(QStringLiteral("casa/Documenti"))),
        QUrl::fromLocalFile(root.filePath(QStringLiteral("dati/Immagini"))),
        QUrl::fromLocalFile(QStringLiteral("/")),
    };
    QCOMPARE(dialog->sidebarUrls(), expected);
    // Each by the folder's own name, as the desktop names it.
    const QAbstractItemModel* places = FileDialogParts(dialog).sidebar()->model();
    QStringList names;
    for (int row = 0; row < places->rowCount(); ++row)
        names << places->index(row, 0).data().toString();
    QCOMPARE(names.mid(1, 3), (QStringList{"Scrivania", "Documenti", "Immagini"}));
}

void TestOpenDialogSetup::placesTheUserAddedAreKept()
{
    const QDir root(m_folders->path());
    QVERIFY(root.mkpath(QStringLiteral("progetti")));
    const QUrl added = QUrl::fromLocalFile(root.filePath(QStringLiteral("progetti")));
    {
        // As Qt's dialog keeps them: its default places and the user's,
        // beside the side list's width (without which Qt reads none of it).
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        settings.setValue(QStringLiteral("sidebarWidth"), 90);
        settings.setValue(
            QStringLiteral("shortcuts"),
            QStringList{QStringLiteral("file:"),
                        QUrl::fromLocalFile(root.filePath(QStringLiteral("casa"))).toString(),
                        added.toString()});
    }
    QFileDialog* dialog = showDialog();
    QVERIFY(dialog);
    const QList<QUrl> places = dialog->sidebarUrls();
    QCOMPARE(places.size(), 6);
    QCOMPARE(places.constLast(), added);
    QVERIFY(!places.contains(QUrl(QStringLiteral("file:"))));
}

QUENDRO_TEST_MAIN(TestOpenDialogSetup)
#include "tst_opendialogsetup.moc"
