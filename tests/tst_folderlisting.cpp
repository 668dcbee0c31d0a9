/*
 * Checks that a FolderListing keeps its rows in order however its entries arrive, and that it
 * reports truthfully which rows came, went or moved. A random test feeds thousands of entries in
 * batches and compares the outcome with a listing filled in one go. The smaller tests build a few
 * entries from short texts and compare exact row numbers for removal, change and hidden entries.
 * Batches are made by the listing that takes them, then either merged at once or staged and
 * published later.
 */
#include "FolderEntryTable.h"
#include "TestMain.h"
#include "vcl/explorer/model/FolderListing.h"

#include <QSet>
#include <QTest>
#include <algorithm>
#include <random>

// The rows of one folder as batches are merged in, and as entries go, change
// or come to light.
class TestFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void mergedBatchesGiveTheFullSort_data();
    void mergedBatchesGiveTheFullSort();
    void remove_data();
    void remove();
    void changeInPlace_data();
    void changeInPlace();
    void hiddenEntries();
};

namespace {

// The order of names depends on the locale, so a fixed one keeps the expected rows the same
// whatever the machine is set to.
const QLocale italian(QLocale::Italian, QLocale::Italy);

// Goes through the rows from top to bottom, so comparing two of these lists compares the order as
// well as the content.
QStringList namesOf(const FolderListing& listing)
{
    QStringList names;
    for (int row = 0; row < listing.rowCount(); ++row)
        names << listing.entry(row).displayName();
    return names;
}

// A folder's worth of entries of every kind, with names that collate in
// every way: case, accents, numbers, names alike but for case.
std::vector<FolderEntry> manyEntries(std::mt19937& random, int count)
{
    // Names alike for longer than their keys' first 16 bytes, too.
    const QStringList stems = {"nota",
                               "Nota",
                               "àrea",
                               "Area",
                               "zeta",
                               "Éclair",
                               "bar",
                               "BAR",
                               "documento molto lungo",
                               "Documento molto lungo"};
    const QStringList suffixes = {".txt", ".PDF", "", ".tar.gz", ".md"};
    // File stands here three times in eight, so that plain files are the commonest kind.
    const FileKind kinds[] = {FileKind::File,   FileKind::File,         FileKind::File,
                              FileKind::Folder, FileKind::LinkToFolder, FileKind::LinkToFile,
                              FileKind::Pipe,   FileKind::BrokenLink};
    std::vector<FolderEntry> entries;
    for (int i = 0; i < count; ++i) {
        // The running number i makes each name unique. The merge test relies on this: it collects
        // names in sets and compares their size with the number of rows, which repeated names
        // would upset.
        const QString name = stems[int(random() % stems.size())] + QLatin1Char('-') +
                             QString::number(random() % 200) + QLatin1Char('-') +
                             QString::number(i) + suffixes[int(random() % suffixes.size())];
        // With 50 sizes and 20 times for thousands of entries, sorting by size or date meets many
        // equal values. Batches and a single sort agree on these just when ties are settled the
        // same way in both.
        entries.push_back(FolderEntry::make(name.toUtf8(), kinds[random() % std::size(kinds)],
                                            qint64(random() % 50), qint64(random() % 20)));
    }
    return entries;
}

} // namespace

void TestFolderListing::mergedBatchesGiveTheFullSort_data()
{
    QTest::addColumn<FolderColumn>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("name") << FolderColumn::Name << Qt::AscendingOrder;
    QTest::newRow("name, descending") << FolderColumn::Name << Qt::DescendingOrder;
    QTest::newRow("size") << FolderColumn::Size << Qt::AscendingOrder;
    QTest::newRow("type, descending") << FolderColumn::Type << Qt::DescendingOrder;
    QTest::newRow("date") << FolderColumn::Modified << Qt::AscendingOrder;
}

// Batches of random sizes in random order, merged at once or staged a few
// at a time: after each merge (or publish) the new entries are exactly the
// rows of the runs it reported, staged ones are not shown before, and in the
// end the rows are those of one sort of everything.
void TestFolderListing::mergedBatchesGiveTheFullSort()
{
    QFETCH(FolderColumn, column);
    QFETCH(Qt::SortOrder, order);
    const FolderSort sort{column, order};
    // The fixed seed gives the same entries and batches on each run, so a failure can be repeated.
    std::mt19937 random(2024);
    std::vector<FolderEntry> all = manyEntries(random, 3000);

    FolderListing listing(italian, sort);
    std::size_t at = 0;
    QSet<QByteArray> batchNames;
    int before = 0;
    while (at < all.size()) {
        // From 1 to 400 entries, cut to what is left for the last batch.
        const std::size_t size = std::min<std::size_t>(1 + random() % 400, all.size() - at);
        std::vector<FolderEntry> entries(all.begin() + qsizetype(at),
                                         all.begin() + qsizetype(at + size));
        at += size;
        for (const FolderEntry& entry : entries)
            batchNames.insert(entry.name);

        std::vector<RowRun> runs;
        // The last batch is not staged, as "at" has then reached the end. The loop therefore
        // finishes with a merge or a publish, and no entry is left unshown for the final
        // comparison.
        if (random() % 2 && at < all.size()) {
            const QStringList shown = namesOf(listing);
            listing.stage(listing.batch(std::move(entries)));
            QCOMPARE(namesOf(listing), shown);
            // batchNames is not cleared on this path, so it gathers the names of the batches
            // staged since the last merge or publish.
            QCOMPARE(listing.stagedRows(), int(batchNames.size()));
            continue;
        }
        if (listing.hasStaged()) {
            listing.stage(listing.batch(std::move(entries)));
            runs = listing.publish();
        } else {
            runs = listing.merge(listing.batch(std::move(entries)));
        }
        QVERIFY(!listing.hasStaged());
        QCOMPARE(listing.rowCount(), before + int(batchNames.size()));
        before = listing.rowCount();
        QSet<QByteArray> inRuns;
        int end = -1;
        for (const RowRun& run : runs) {
            // Starting from -1, "end" lets the first run begin at row 0. Afterwards it is the row
            // just past a run, and the strict comparison asks for a gap: after a run of rows 0 and
            // 1, one starting at row 2 fails, as the two should have been reported as one.
            QVERIFY2(run.count > 0 && run.first > end, "runs ascending, apart, never empty");
            end = run.first + run.count;
            for (int row = run.first; row < end; ++row)
                inRuns.insert(listing.entry(row).name);
        }
        QCOMPARE(inRuns, batchNames);
        batchNames.clear();
    }

    FolderListing sorted(italian, sort);
    // The loop copied its batches out of "all", so the vector is still complete here and can be
    // given away.
    sorted.merge(sorted.batch(std::move(all)));
    QCOMPARE(namesOf(listing), namesOf(sorted));

    // A new order sorts the same rows again.
    const FolderSort other{FolderColumn::Name, Qt::DescendingOrder};
    // The rows built up from batches are sorted anew in place, then compared with a fresh listing
    // that had this order from the start.
    listing.setSort(other);
    std::vector<FolderEntry> again;
    again.reserve(std::size_t(sorted.rowCount()));
    for (int row = 0; row < sorted.rowCount(); ++row)
        again.push_back(sorted.entry(row));
    FolderListing resorted(italian, other);
    resorted.merge(resorted.batch(std::move(again)));
    QCOMPARE(namesOf(listing), namesOf(resorted));
}

void TestFolderListing::remove_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QList<int>>("runs"); // first, count, ...

    QTest::newRow("one") << QStringList{"c"} << QStringList{"a", "b", "d", "e"} << QList<int>{2, 1};
    // Row numbers are those before anything is removed: b and c are rows 1 and 2, and e is row 4,
    // although two rows above it go as well. The names come out of order, yet the runs are
    // ascending.
    QTest::newRow("side by side, and the last")
        << QStringList{"e", "b", "c"} << QStringList{"a", "d"} << QList<int>{1, 2, 4, 1};
    // The unknown name adds no run and does not stop the removal of the other.
    QTest::newRow("a name not held")
        << QStringList{"x", "a"} << QStringList{"b", "c", "d", "e"} << QList<int>{0, 1};
}

void TestFolderListing::remove()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, left);
    QFETCH(QList<int>, runs);
    FolderListing listing(italian);
    listing.merge(listing.batch(entriesFromTexts({"f:e", "f:d", "f:c", "f:b", "f:a"})));
    QList<QByteArray> raw;
    for (const QString& name : names)
        raw << name.toUtf8();

    QList<int> removed;
    for (const RowRun& run : listing.remove(raw))
        removed << run.first << run.count;
    QCOMPARE(removed, runs);
    QCOMPARE(namesOf(listing), left);
    // Their places are taken again by what comes next.
    listing.merge(listing.batch(entriesFromTexts({"f:0", "f:zz"})));
    QCOMPARE(namesOf(listing).size(), left.size() + 2);
    // A digit sorts before letters, so the new entry takes the first row, which a had held unless
    // it was removed.
    QCOMPARE(namesOf(listing).first(), QStringLiteral("0"));
}

void TestFolderListing::changeInPlace_data()
{
    QTest::addColumn<QString>("changed");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("after");

    // By size: cartella, a:10, b:20, c:30, d:40.
    QTest::newRow("grows past the others")
        << "f:b:99" << 2 << 4 << QStringList{"cartella", "a", "c", "d", "b"};
    QTest::newRow("shrinks before the others")
        << "f:c:1" << 3 << 1 << QStringList{"cartella", "c", "a", "b", "d"};
    QTest::newRow("one place on") << "f:b:35" << 2 << 3
                                  << QStringList{"cartella", "a", "c", "b", "d"};
    QTest::newRow("stays") << "f:b:25" << 2 << 2 << QStringList{"cartella", "a", "b", "c", "d"};
    // The entry is matched by name and only its kind differs. Folders come before files, so d
    // lands right after cartella.
    QTest::newRow("becomes a folder")
        << "d:d" << 4 << 1 << QStringList{"cartella", "d", "a", "b", "c"};
}

void TestFolderListing::changeInPlace()
{
    QFETCH(QString, changed);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, after);
    FolderListing listing(italian, {FolderColumn::Size, Qt::AscendingOrder});
    listing.merge(
        listing.batch(entriesFromTexts({"f:d:40", "f:b:20", "d:cartella", "f:a:10", "f:c:30"})));

    const FolderEntry entry = entryFromText(changed);
    // Asked before the change, while the listing still has the old order; the change that follows
    // must then report the same row.
    QCOMPARE(listing.rowAfterChange(from, entry), to);
    const std::optional<RowMove> move = listing.change(entry);
    // A move is expected even for the row that stays, with "from" equal to "to". An empty result
    // means that the entry has no row, as hiddenEntries() shows.
    QVERIFY(move);
    QCOMPARE(move->from, from);
    QCOMPARE(move->to, to);
    QCOMPARE(namesOf(listing), after);
    // The new size must be stored too, not just used to find the row.
    QCOMPARE(listing.entry(to).size, entry.size);
}

void TestFolderListing::hiddenEntries()
{
    FolderListing listing(italian);
    listing.setShowHidden(false);
    listing.merge(listing.batch(entriesFromTexts({"f:b", "f:.nascosto", "d:.config", "f:a"})));
    QCOMPARE(namesOf(listing), (QStringList{"a", "b"}));
    // Being held and having a row are separate: a hidden entry is known by its name but has no row
    // number.
    QVERIFY(listing.holds(".config"));
    QVERIFY(!listing.rowOf(".config"));
    QVERIFY(!listing.change(entryFromText("f:.nascosto:5"))); // held, not shown

    std::vector<RowRun> runs = listing.setShowHidden(true);
    // A dot sorts before the letters, as the collation orders punctuation.
    QCOMPARE(namesOf(listing), (QStringList{".config", ".nascosto", "a", "b"}));
    // The two entries that come to light are neighbours, so they are one run of two rows starting
    // at 0.
    QCOMPARE(runs, (std::vector<RowRun>{{0, 2}}));
    // This is the size given while the entry was hidden: the change was kept although it reported
    // no move.
    QCOMPARE(listing.entry(1).size, 5);

    listing.setShowHidden(false);
    // Both names are removed, but .config has no row at this point, so the one run reported is
    // that of a, at row 0. Showing hidden entries again proves that .config is gone as well.
    QCOMPARE(listing.remove({".config", "a"}), (std::vector<RowRun>{{0, 1}}));
    listing.setShowHidden(true);
    QCOMPARE(namesOf(listing), (QStringList{".nascosto", "b"}));
}

QUENDRO_TEST_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
