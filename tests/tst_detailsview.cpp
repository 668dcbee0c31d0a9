#include "TestMain.h"
#include "vcl/explorer/DetailsView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>

// The details view's keys are those of a list: Home and End go to the first
// and last row, Left and Right only scroll, and typing finds a row by its
// name wherever in the row the focus is.
class TestDetailsView : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void rowsHoldANameAndItsIcon();
};

namespace {

const QStringList names = {QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("delta"),
                           QStringLiteral("epsilon"), QStringLiteral("gamma")};

// A table of the names, each row with three more columns, in a view narrow
// enough to scroll sideways.
struct Shown
{
    QStandardItemModel model{int(names.size()), 4};
    DetailsView view;

    Shown()
    {
        for (int row = 0; row < names.size(); ++row) {
            model.setItem(row, 0, new QStandardItem(names[row]));
            for (int column = 1; column < 4; ++column)
                model.setItem(row, column,
                              new QStandardItem(QStringLiteral("colonna %1").arg(column)));
        }
        view.setModel(&model);
        view.horizontalHeader()->setDefaultSectionSize(200);
        view.resize(300, 200);
        view.show();
    }
};

} // namespace

void TestDetailsView::keys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key"); // a key pressed, or none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("columnAfter");
    QTest::addColumn<bool>("scrolled");

    const int none = 0;
    QTest::newRow("Home") << 2 << 0 << int(Qt::Key_Home) << "" << 0 << 0 << false;
    QTest::newRow("End") << 2 << 0 << int(Qt::Key_End) << "" << 4 << 0 << false;
    QTest::newRow("Home from another column")
        << 3 << 2 << int(Qt::Key_Home) << "" << 0 << 2 << true;
    QTest::newRow("Down") << 2 << 0 << int(Qt::Key_Down) << "" << 3 << 0 << false;
    QTest::newRow("Right scrolls") << 2 << 0 << int(Qt::Key_Right) << "" << 2 << 0 << true;
    QTest::newRow("Left at the start") << 2 << 0 << int(Qt::Key_Left) << "" << 2 << 0 << false;
    QTest::newRow("a name") << 0 << 0 << none << "ga" << 4 << 0 << false;
    QTest::newRow("a name from another column") << 0 << 3 << none << "del" << 2 << 0 << false;
}

void TestDetailsView::keys()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, rowAfter);
    QFETCH(int, columnAfter);
    QFETCH(bool, scrolled);

    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    shown.view.setCurrentIndex(shown.model.index(row, column));
    shown.view.horizontalScrollBar()->setValue(0);
    if (key != 0)
        QTest::keyClick(&shown.view, Qt::Key(key));
    QTest::keyClicks(&shown.view, typed);

    const QModelIndex current = shown.view.currentIndex();
    QCOMPARE(current.row(), rowAfter);
    QCOMPARE(current.column(), columnAfter);
    QVERIFY(shown.view.selectionModel()->isRowSelected(rowAfter, {}));
    QCOMPARE(shown.view.horizontalScrollBar()->value() > 0, scrolled);
}

// Every row is as high as a name and its icon need, though no row was
// asked for its size.
void TestDetailsView::rowsHoldANameAndItsIcon()
{
    Shown shown;
    const QHeaderView* rows = shown.view.verticalHeader();
    const int icon = shown.view.style()->pixelMetric(QStyle::PM_SmallIconSize);
    for (int row = 0; row < names.size(); ++row) {
        QVERIFY(rows->sectionSize(row) >= shown.view.fontMetrics().height());
        QVERIFY(rows->sectionSize(row) >= icon);
    }
}

QUENDRO_TEST_MAIN(TestDetailsView)
#include "tst_detailsview.moc"
