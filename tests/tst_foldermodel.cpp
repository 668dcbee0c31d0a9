#include "TestMain.h"
#include "vcl/explorer/model/FolderFilter.h"
#include "vcl/explorer/model/FolderModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <random>

// The table model over a folder as it is read: rows announced as batches are
// merged, their texts, the order, hidden files and live changes, all checked
// by Qt's model tester as they happen.
class TestFolderModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsTheFolderAsItIsRead();
    void texts();
    void sortKeepsWhatIsHeld();
    void hiddenEntries();
    void liveChanges();
    void completion_data();
    void completion();
    void filter_data();
    void filter();

private:
    QStringList names() const;

    QTemporaryDir m_dir;
    std::unique_ptr<FolderModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    int m_files = 0;
};

namespace {

const QLocale italian(QLocale::Italian, QLocale::Italy);

bool makeFile(const QString& path, qsizetype size = 0)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

} // namespace

void TestFolderModel::initTestCase()
{
    // More than two batches, made in a random order so that, whatever order
    // the file system lists them in, later batches fall among earlier rows.
    m_files = int(2 * FolderReader::batchEntries + 100);
    std::vector<int> numbers(static_cast<std::size_t>(m_files));
    std::iota(numbers.begin(), numbers.end(), 0);
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(3));
    for (const int i : numbers)
        QVERIFY(makeFile(m_dir.filePath(QStringLiteral("nota-%1.txt").arg(i))));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Cartella")));
    QVERIFY(makeFile(m_dir.filePath(QStringLiteral(".nascosto"))));
    QVERIFY(makeFile(m_dir.filePath(QStringLiteral("grande.pdf")), 1500));
}

// While the folder is read, each insertion is checked against a copy of the
// rows kept from the signals alone: the rows before and after the new ones
// and further on are those that were there, and what was announced is what
// is then shown.
// (Qt's model tester looks at every row at every signal, too slow for the
// thousands of runs of a large folder; it checks the cases' changes.)
void TestFolderModel::init()
{
    m_model = std::make_unique<FolderModel>(italian);
    QStringList shadow;
    QString wrong;
    const auto check = [&](bool condition, const QString& what) {
        if (!condition && wrong.isEmpty())
            wrong = what;
    };
    connect(m_model.get(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [&](const QModelIndex&, int, int) {
                check(m_model->rowCount() == shadow.size(), QStringLiteral("rows before"));
            });
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first, int last) {
                check(m_model->rowCount() == shadow.size() + last - first + 1,
                      QStringLiteral("rows after"));
                for (int row = first; row <= last; ++row)
                    shadow.insert(row, m_model->index(row, 0).data().toString());
                // Beside the new rows, and further on, past rows still to come.
                const int end = int(shadow.size());
                for (int row : {first - 1, last + 1, (last + end) / 2, end - 1})
                    if (row >= 0 && row < shadow.size())
                        check(m_model->index(row, 0).data().toString() == shadow[row],
                              QStringLiteral("row %1, after rows new at %2").arg(row).arg(first));
            });
    // Many rows at once come as a new layout: the rows there before are
    // all still there, in the same order among the new ones.
    connect(m_model.get(), &QAbstractItemModel::layoutChanged, this, [&] {
        const QStringList now = names();
        qsizetype kept = 0;
        for (const QString& name : now)
            if (kept < shadow.size() && name == shadow[kept])
                ++kept;
        check(kept == shadow.size(), QStringLiteral("rows kept in a new layout"));
        check(now.size() > shadow.size(), QStringLiteral("rows added in a new layout"));
        shadow = now;
    });
    QSignalSpy loaded(m_model.get(), &FolderModel::loaded);
    m_model->setFolder(m_dir.path());
    QVERIFY(loaded.wait(20000));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(shadow, names());
    m_model->disconnect(this);

    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestFolderModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
}

QStringList TestFolderModel::names() const
{
    QStringList shown;
    for (int row = 0; row < m_model->rowCount(); ++row)
        shown << m_model->index(row, 0).data().toString();
    return shown;
}

void TestFolderModel::listsTheFolderAsItIsRead()
{
    QCOMPARE(m_model->rowCount(), m_files + 3);
    const QStringList shown = names();
    QCOMPARE(shown.first(), QStringLiteral("Cartella"));
    QCOMPARE(shown[1], QStringLiteral(".nascosto"));
    QCOMPARE(shown[2], QStringLiteral("grande.pdf"));
    QCOMPARE(shown[3], QStringLiteral("nota-0.txt"));
    QCOMPARE(shown[4], QStringLiteral("nota-1.txt"));
    QCOMPARE(shown[5], QStringLiteral("nota-2.txt"));
    QCOMPARE(shown.last(), QStringLiteral("nota-%1.txt").arg(m_files - 1));
    for (int row = 3; row < shown.size(); ++row)
        QCOMPARE(shown[row], QStringLiteral("nota-%1.txt").arg(row - 3));
}

void TestFolderModel::texts()
{
    QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dimensione"));
    const auto row = [&](const QString& name) { return int(names().indexOf(name)); };
    const int pdf = row(QStringLiteral("grande.pdf"));
    QCOMPARE(m_model->index(pdf, 1).data().toString(), QStringLiteral("1,5 kB"));
    QCOMPARE(m_model->index(pdf, 2).data().toString(), QStringLiteral("File PDF"));
    QVERIFY(!m_model->index(pdf, 3).data().toString().isEmpty());
    QVERIFY(!m_model->index(pdf, 0).data(FolderModel::UndecodableRole).toBool());
    const int folder = row(QStringLiteral("Cartella"));
    QCOMPARE(m_model->index(folder, 1).data().toString(), QString());
    QCOMPARE(m_model->index(folder, 2).data().toString(), QStringLiteral("Cartella"));
}

void TestFolderModel::sortKeepsWhatIsHeld()
{
    const QPersistentModelIndex pdf =
        m_model->index(int(names().indexOf(QStringLiteral("grande.pdf"))), 2);
    m_model->sort(int(FolderColumn::Size), Qt::DescendingOrder);
    QCOMPARE(names()[0], QStringLiteral("Cartella"));
    QCOMPARE(names()[1], QStringLiteral("grande.pdf"));
    QCOMPARE(pdf.row(), 1);
    QCOMPARE(pdf.column(), 2);
    m_model->sort(int(FolderColumn::Name), Qt::AscendingOrder);
    QCOMPARE(pdf.row(), 2);
}

void TestFolderModel::hiddenEntries()
{
    m_model->setShowHidden(false);
    QCOMPARE(m_model->rowCount(), m_files + 2);
    QVERIFY(!names().contains(QStringLiteral(".nascosto")));
    m_model->setShowHidden(true);
    QCOMPARE(names()[1], QStringLiteral(".nascosto"));

    // The setting holds for the next folder too (read without the model
    // tester, see init()).
    m_model->setShowHidden(false);
    m_tester.reset();
    QSignalSpy loaded(m_model.get(), &FolderModel::loaded);
    m_model->setFolder(m_dir.path());
    QVERIFY(loaded.wait(20000));
    QCOMPARE(m_model->rowCount(), m_files + 2);
}

void TestFolderModel::liveChanges()
{
    QSignalSpy moved(m_model.get(), &QAbstractItemModel::rowsMoved);
    m_model->sort(int(FolderColumn::Size), Qt::AscendingOrder);
    // nota-5.txt grows past grande.pdf: it moves to the end.
    m_model->updateEntry(FolderEntry::make("nota-5.txt", FileKind::File, 2000, 0));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(names().last(), QStringLiteral("nota-5.txt"));
    QCOMPARE(m_model->index(m_model->rowCount() - 1, 1).data().toString(),
             QStringLiteral("2,0 kB"));

    m_model->removeEntries({"nota-5.txt", "nota-7.txt", "Cartella", "manca"});
    QCOMPARE(m_model->rowCount(), m_files);
    QVERIFY(!names().contains(QStringLiteral("nota-7.txt")));
    QCOMPARE(names().last(), QStringLiteral("grande.pdf"));

    // A name the listing does not hold comes in where the order puts it.
    m_model->updateEntry(FolderEntry::make("nuovo", FileKind::Folder, 0, 0));
    QCOMPARE(names().first(), QStringLiteral("nuovo"));
    QCOMPARE(m_model->rowCount(), m_files + 1);
}

void TestFolderModel::completion_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("most");
    QTest::addColumn<QStringList>("names");

    // In the listing's order, where numbers go by their value.
    QTest::newRow("letter case aside")
        << "NOTA-1" << 5
        << QStringList{"nota-1.txt", "nota-10.txt", "nota-11.txt", "nota-12.txt", "nota-13.txt"};
    QTest::newRow("a folder") << "car" << 10 << QStringList{"Cartella"};
    QTest::newRow("a hidden name") << ".n" << 10 << QStringList{".nascosto"};
    QTest::newRow("the whole name") << "grande.pdf" << 10 << QStringList{"grande.pdf"};
    QTest::newRow("nothing typed") << "" << 10 << QStringList{};
    QTest::newRow("no such name") << "zz" << 10 << QStringList{};
    QTest::newRow("past the names") << "grande.pdf2" << 10 << QStringList{};
}

void TestFolderModel::completion()
{
    QFETCH(QString, prefix);
    QFETCH(int, most);
    QFETCH(QStringList, names);
    QCOMPARE(m_model->namesStartingWith(prefix, most), names);
}

void TestFolderModel::filter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("by suffix, letter case aside")
        << "*.PDF" << QStringList{"Cartella", "grande.pdf"};
    QTest::newRow("one character")
        << "nota-1?.txt" << QStringList{"Cartella",    "nota-10.txt", "nota-11.txt", "nota-12.txt",
                                        "nota-13.txt", "nota-14.txt", "nota-15.txt", "nota-16.txt",
                                        "nota-17.txt", "nota-18.txt", "nota-19.txt"};
    QTest::newRow("folders stay whatever the pattern") << "*.odt" << QStringList{"Cartella"};
    QTest::newRow("hidden names too") << ".*" << QStringList{"Cartella", ".nascosto"};
}

void TestFolderModel::filter()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    FolderFilter filter;
    filter.setSourceModel(m_model.get());
    filter.setPattern(pattern);
    QStringList names;
    for (int row = 0; row < filter.rowCount(); ++row)
        names << filter.index(row, 0).data().toString();
    QCOMPARE(names, shown);

    // Sorted through the filter, the folder model sorts, and the filter keeps its rows.
    filter.sort(int(FolderColumn::Name), Qt::DescendingOrder);
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("Cartella"));
    QCOMPARE(m_model->index(1, 0).data().toString(),
             QStringLiteral("nota-%1.txt").arg(m_files - 1));
    QCOMPARE(filter.rowCount(), shown.size());
    filter.setPattern({});
    QCOMPARE(filter.rowCount(), m_model->rowCount());
}

QUENDRO_TEST_MAIN(TestFolderModel)
#include "tst_foldermodel.moc"
