/*
 * Opens the file dialog drawn by Qt and asks FileDialogParts for its parts, one table row each,
 * checking that something is found, has the expected class and sits in that dialog. Two further
 * cases check that the view reported as shown follows the view mode, and that a window which is no
 * file dialog gives null. The dialog is built anew by init() for every case and deleted by
 * cleanup().
 */
#include "TestMain.h"
#include "vcl/FileDialogParts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

// Qt's own file dialog still has every part FileDialogParts reaches by its
// private name. Should a Qt release rename one, the Open dialog would stop
// reading its name box and the tests would stop driving it; this says which.
class TestFileDialogParts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachPartFound_data();
    void eachPartFound();
    void shownViewFollowsTheViewMode();
    void noPartsOutsideAFileDialog();

private:
    // Owned by the running case: made in init(), deleted in cleanup(), null in between.
    QFileDialog* m_dialog = nullptr;
};

using Part = std::function<QWidget*(const FileDialogParts&)>;
// Lets a Part be a column of test data and be read back with QFETCH.
Q_DECLARE_METATYPE(Part)

void TestFileDialogParts::init()
{
    m_dialog = new QFileDialog;
    // Must come before show(): the platform's own dialog would have no Qt widgets to find.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setNameFilters({QStringLiteral("Tutti i file (*)")});
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void TestFileDialogParts::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
}

void TestFileDialogParts::eachPartFound_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<QByteArray>("kind");

    // The lambdas give every getter one signature, turning its own pointer type into QWidget*.
    // Each row is tagged with the getter's name, which the failure message uses.
    QTest::newRow("nameBox") << Part([](const FileDialogParts& p) { return p.nameBox(); })
                             << QByteArray("QLineEdit");
    QTest::newRow("listView") << Part([](const FileDialogParts& p) { return p.listView(); })
                              << QByteArray("QListView");
    QTest::newRow("detailView") << Part([](const FileDialogParts& p) { return p.detailView(); })
                                << QByteArray("QTreeView");
    QTest::newRow("buttons") << Part([](const FileDialogParts& p) { return p.buttons(); })
                             << QByteArray("QDialogButtonBox");
    QTest::newRow("lookInLabel") << Part([](const FileDialogParts& p) { return p.lookInLabel(); })
                                 << QByteArray("QLabel");
    QTest::newRow("nameLabel") << Part([](const FileDialogParts& p) { return p.nameLabel(); })
                               << QByteArray("QLabel");
    QTest::newRow("typeLabel") << Part([](const FileDialogParts& p) { return p.typeLabel(); })
                               << QByteArray("QLabel");
    QTest::newRow("typeBox") << Part([](const FileDialogParts& p) { return p.typeBox(); })
                             << QByteArray("QComboBox");
    // The sidebar may be a class derived from QListView, since inherits() accepts any class below
    // the one named.
    QTest::newRow("sidebar") << Part([](const FileDialogParts& p) { return p.sidebar(); })
                             << QByteArray("QListView");
}

void TestFileDialogParts::eachPartFound()
{
    QFETCH(Part, part);
    QFETCH(QByteArray, kind);

    // The FileDialogParts is a temporary, gone after this line; the widget found belongs to the
    // dialog and stays valid.
    const QWidget* found = part(FileDialogParts(m_dialog));
    if (!found)
        QFAIL(qPrintable(
            QStringLiteral("Qt %1's file dialog has no part where FileDialogParts::%2() "
                           "looks: it was renamed; find its new name in Qt's "
                           "qfiledialog.ui and change src/vcl/FileDialogParts.cpp")
                .arg(QLatin1String(qVersion()), QLatin1String(QTest::currentDataTag()))));
    QVERIFY2(found->inherits(kind.constData()), found->metaObject()->className());
    // A widget of the right class in some other window would not do.
    QCOMPARE(found->window(), m_dialog);
}

void TestFileDialogParts::shownViewFollowsTheViewMode()
{
    const FileDialogParts parts(m_dialog);
    m_dialog->setViewMode(QFileDialog::List);
    QCOMPARE(parts.shownView(), parts.listView());
    // Visibility is checked apart from identity, so the getter must agree with what the dialog
    // really shows.
    QVERIFY(parts.shownView()->isVisible());
    m_dialog->setViewMode(QFileDialog::Detail);
    QCOMPARE(parts.shownView(), parts.detailView());
    QVERIFY(parts.shownView()->isVisible());
}

void TestFileDialogParts::noPartsOutsideAFileDialog()
{
    QWidget window;
    // A child of the right class, owned by the window, so that a search by class alone would find
    // it and fail the case.
    new QLineEdit(&window);
    const FileDialogParts parts(&window);
    QCOMPARE(parts.nameBox(), nullptr);
    QCOMPARE(parts.shownView(), nullptr);
}

QUENDRO_TEST_MAIN(TestFileDialogParts)
#include "tst_filedialogparts.moc"
