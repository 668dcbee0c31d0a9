/*
 * Checks that sortedBatch brings a folder's entries into one fixed order, whatever order they went
 * in. Tables of short texts become entries, are sorted by one column in one direction, and the
 * names that come out are compared with the expected list. Three further checks hold the parts
 * beneath to a reference: the type order to the collation of the type texts, the chosen locale to
 * the expected one, and the name keys to the collator they stand in for. The tests share no state
 * but a constant Italian locale.
 */
#include "FolderEntryTable.h"
#include "TestMain.h"
#include "vcl/explorer/model/FolderOrder.h"
#include "vcl/explorer/model/FolderTexts.h"

#include <QTest>
#include <algorithm>
#include <random>

// The order of the Open dialog's rows: folders first, then by a column either
// way, names in the user's collation.
class TestFolderOrder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each test slot once per row that its _data twin adds. QFETCH looks a column up
    // by name and type, so a change to an addColumn call has to be made in the twin as well.
    void order_data();
    void order();
    void typeOrderIsThatOfTheTypeColumn_data();
    void typeOrderIsThatOfTheTypeColumn();
    void localeOfTheListing_data();
    void localeOfTheListing();
    void keysCollateAsTheCollator_data();
    void keysCollateAsTheCollator();
};

namespace {

const QLocale italian(QLocale::Italian, QLocale::Italy);

// Takes the names as shown, not the raw bytes, so one comparison of two lists checks both the
// content and the order of a batch.
QStringList namesOf(const std::vector<KeyedEntry>& entries)
{
    QStringList names;
    for (const KeyedEntry& entry : entries)
        names << entry.entry.displayName();
    return names;
}

} // namespace

void TestFolderOrder::order_data()
{
    QTest::addColumn<QStringList>("described");
    QTest::addColumn<FolderColumn>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("expected");

    // Given out of order, with a case for each rule: area and Àrea differ by an accent, Bar shows
    // that a capital does not go ahead of small letters, and nota-2 must precede nota-10 because
    // digits compare as numbers, 2 before 10.
    const QStringList words = {"f:Zeta", "f:nota-10", "f:Bar", "f:area", "f:nota-2", "f:Àrea"};
    const QStringList collated = {"area", "Àrea", "Bar", "nota-2", "nota-10", "Zeta"};
    // Descending by name mirrors the whole list, unlike the other columns below, where entries
    // that tie keep their names ascending.
    QStringList reversed = collated;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("accents, case, numbers")
        << words << FolderColumn::Name << Qt::AscendingOrder << collated;
    QTest::newRow("accents, case, numbers, descending")
        << words << FolderColumn::Name << Qt::DescendingOrder << reversed;
    // The collator ignores case, so these three tie and the bytes decide: N (0x4E) sorts before n
    // (0x6E), then O (0x4F) before o (0x6F), which gives NOTA, Nota, nota. Without such a
    // tie-break the result would depend on the shuffle.
    QTest::newRow("names that collate alike, by their bytes")
        << QStringList{"f:nota", "f:Nota", "f:NOTA"} << FolderColumn::Name << Qt::AscendingOrder
        << QStringList{"NOTA", "Nota", "nota"};

    // Folders and links to folders form one group, so the link collegata falls between two real
    // folders. The broken link Alfa has no folder behind it and sorts by name among the files.
    const QStringList mixed = {"f:a.txt",     "d:zeta", "f:B.txt",
                               "D:collegata", "b:Alfa", "d:Archivio"};
    QTest::newRow("folders and links to folders first")
        << mixed << FolderColumn::Name << Qt::AscendingOrder
        << QStringList{"Archivio", "collegata", "zeta", "a.txt", "Alfa", "B.txt"};
    // The direction applies inside each group and does not swap the groups: zeta now leads the
    // folders, but B.txt still comes after all of them.
    QTest::newRow("folders first, descending too")
        << mixed << FolderColumn::Name << Qt::DescendingOrder
        << QStringList{"zeta", "collegata", "Archivio", "B.txt", "Alfa", "a.txt"};

    // Sizes: ties by name, ascending either way; kinds without a size first.
    const QStringList sized = {"f:grande:5000", "f:b-piccolo:10", "d:cartella",    "f:a-piccolo:10",
                               "p:tubo",        "f:medio:700",    "l:collegato:20"};
    QTest::newRow("size") << sized << FolderColumn::Size << Qt::AscendingOrder
                          << QStringList{"cartella",  "tubo",  "a-piccolo", "b-piccolo",
                                         "collegato", "medio", "grande"};
    // Turning the direction moves tubo, which has no size, from before the 10-byte files to the
    // very end. The folder stays first, and a-piccolo stays ahead of b-piccolo.
    QTest::newRow("size, descending") << sized << FolderColumn::Size << Qt::DescendingOrder
                                      << QStringList{"cartella",  "grande",    "medio", "collegato",
                                                     "a-piccolo", "b-piccolo", "tubo"};

    // a.TXT and z.txt both read "File TXT" in the column, so they tie and go by name. The rest
    // follow their type texts: rotto is "Collegamento non valido", senza plain "File", tubo "Pipe
    // con nome" and presa "Socket".
    const QStringList typed = {"f:z.txt",    "f:a.TXT",     "f:b.pdf", "f:senza", "p:tubo",
                               "d:cartella", "D:collegata", "b:rotto", "s:presa"};
    QTest::newRow("type") << typed << FolderColumn::Type << Qt::AscendingOrder
                          << QStringList{"cartella", "collegata", "rotto", "senza", "b.pdf",
                                         "a.TXT",    "z.txt",     "tubo",  "presa"};
    QTest::newRow("type, descending")
        << typed << FolderColumn::Type << Qt::DescendingOrder
        << QStringList{"collegata", "cartella", "presa", "tubo", "a.TXT",
                       "z.txt",     "b.pdf",    "senza", "rotto"};

    // After the name come the size and the modification time. The folder has the earliest time,
    // 500, yet leads in both directions, so grouping is decided before the date. The two entries
    // at 2000 tie and go by name.
    const QStringList dated = {"f:nuovo:1:3000", "f:vecchio:1:1000", "d:cartella:0:500",
                               "f:b-medio:1:2000", "f:a-medio:1:2000"};
    QTest::newRow("date") << dated << FolderColumn::Modified << Qt::AscendingOrder
                          << QStringList{"cartella", "vecchio", "a-medio", "b-medio", "nuovo"};
    QTest::newRow("date, descending")
        << dated << FolderColumn::Modified << Qt::DescendingOrder
        << QStringList{"cartella", "nuovo", "a-medio", "b-medio", "vecchio"};
}

void TestFolderOrder::order()
{
    QFETCH(QStringList, described);
    QFETCH(FolderColumn, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, expected);

    const NameKeys keys(italian);
    // A fixed seed makes the same shuffles come up on each run with the same standard library, so
    // a failure can be repeated.
    std::mt19937 random(7);
    for (int shuffle = 0; shuffle < 5; ++shuffle) {
        // Each round shuffles the list left by the round before. All five must end in the same
        // order, which holds only if no two entries are left tied.
        std::shuffle(described.begin(), described.end(), random);
        const FolderBatch batch = sortedBatch(entriesFromTexts(described), keys, {column, order});
        QCOMPARE(namesOf(batch.entries), expected);
    }
}

void TestFolderOrder::typeOrderIsThatOfTheTypeColumn_data()
{
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("ascending") << Qt::AscendingOrder;
    QTest::newRow("descending") << Qt::DescendingOrder;
}

// Sorting by type compares kinds and suffixes, never the texts: what it
// gives must still read as the column's texts in alphabetical order.
void TestFolderOrder::typeOrderIsThatOfTheTypeColumn()
{
    QFETCH(Qt::SortOrder, order);
    const QStringList described = {
        "f:a.txt", "f:b.Txt", "f:c",        "f:.profile", "f:d.tar.gz", "f:e.lunghissimo",
        "f:f.pdf", "f:g.md",  "d:cartella", "D:dentro",   "l:link",     "b:rotto",
        "p:tubo",  "s:presa", "c:disco",    "f:h.7z",     "f:i.odt",    "f:j.x-y"};
    std::vector<FolderEntry> entries = entriesFromTexts(described);
    // These three kinds are added directly, with size and time 0, so that their type texts are
    // held to the alphabetical order too.
    entries.push_back(FolderEntry::make("altro", FileKind::Other, 0, 0));
    entries.push_back(FolderEntry::make("collegamento", FileKind::LinkToOther, 0, 0));
    entries.push_back(FolderEntry::make("sparito", FileKind::Missing, 0, 0));

    // The reference collator is built from the same locale as the keys used for sorting; with
    // different locales the two could rightly disagree.
    const QCollator collator = folderCollator(italian);
    const FolderBatch batch =
        sortedBatch(std::move(entries), NameKeys(italian), {FolderColumn::Type, order});
    // Comparing neighbours is enough, as "smaller text, or equal text and smaller name" carries
    // over from pair to pair.
    for (std::size_t i = 1; i < batch.entries.size(); ++i) {
        const FolderEntry& a = batch.entries[i - 1].entry;
        const FolderEntry& b = batch.entries[i].entry;
        // The groups may differ at one place, where the folders end. A step from a file back to a
        // folder fails here, and the texts on either side of the border are not compared, since
        // "Collegamento a cartella" may well be followed by "Socket".
        if (a.isFolderLike() != b.isFolderLike()) {
            QVERIFY(a.isFolderLike());
            continue;
        }
        // Negating the result lets one condition serve both directions. The name comparison below
        // is not negated, because ties stay ascending. It is strict, so names added to the list
        // must not collate alike: a.txt and b.Txt, both "File TXT", pass since a comes before b.
        int texts = collator.compare(typeText(a), typeText(b));
        if (order == Qt::DescendingOrder)
            texts = -texts;
        QVERIFY2(texts < 0 ||
                     (texts == 0 && collator.compare(a.displayName(), b.displayName()) < 0),
                 qPrintable(typeText(a) + " " + a.displayName() + " / " + typeText(b) + " " +
                            b.displayName()));
    }
}

void TestFolderOrder::localeOfTheListing_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QLocale>("listed");

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The C locale is replaced by the Italian one, while a real language such as German is kept as
    // it is.
    QTest::newRow("the C locale, which knows no numbers") << QLocale::c() << italian;
    QTest::newRow("Italian") << italian << italian;
    QTest::newRow("German") << german << german;
}

void TestFolderOrder::localeOfTheListing()
{
    QFETCH(QLocale, system);
    QFETCH(QLocale, listed);
    QCOMPARE(folderLocale(system), listed);
    // Where the C locale would put "10" before "9".
    const QCollator collator = folderCollator(folderLocale(system));
    QVERIFY(collator.compare(QStringLiteral("file9"), QStringLiteral("file10")) < 0);
}

void TestFolderOrder::keysCollateAsTheCollator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");

    // Names alike for their first 16 bytes of key and beyond, names whose
    // keys end within those bytes, accents, case, numbers, punctuation,
    // other scripts, a name shown escaped.
    const QStringList names = {"documento0000001",
                               "documento0000010",
                               "documento0099999",
                               "documento00000100",
                               "a",
                               "A",
                               "à",
                               "ab",
                               "a b",
                               "a-b",
                               "a_b",
                               "a.b",
                               "nota-2",
                               "nota-10",
                               "nota-02",
                               "café.txt",
                               "Cafe.txt",
                               "cafe.txt",
                               "caf\\xE9.txt",
                               "Ærø",
                               "Zürich",
                               "zucchero",
                               "Ελλάδα",
                               "Москва",
                               "日本語",
                               "IMG_2024100001_1.jpg",
                               "IMG_2024100001_12.jpg",
                               "",
                               "0",
                               "00",
                               "9",
                               "10",
                               "relazione finale molto lunga.odt",
                               "relazione finale molto lunga 2.odt"};
    QTest::newRow("Italian") << italian << names;
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << names;
    // Swedish places Æ after Z, where Italian and German keep it near A, so the keys have to
    // follow the locale and not one common order.
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << names;
}

// Each pair of names compares by its keys as the collator compares the names.
void TestFolderOrder::keysCollateAsTheCollator()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    const NameKeys keys(locale);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is tested
    const NameKeys copy(keys);
    const QCollator collator = folderCollator(locale);
    // Both comparisons promise a sign and no particular size, so 5 and 1 must count as equal
    // results: 5 gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 stays 0.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    // Going over the full square tests each pair both ways round and each name against itself,
    // where the result must be 0. With 34 names that makes 1156 pairs for each locale.
    for (const QString& a : names) {
        for (const QString& b : names) {
            const int expected = sign(collator.compare(a, b));
            QVERIFY2(sign(keys.key(a).compare(keys.key(b))) == expected,
                     qPrintable(a + " / " + b + ": " + QString::number(expected)));
            // One key comes from the copy and the other from the original, so a copy must yield
            // keys that can be mixed with those made before it.
            QVERIFY2(sign(copy.key(a).compare(keys.key(b))) == expected,
                     qPrintable("copied: " + a + " / " + b));
        }
    }
}

QUENDRO_TEST_MAIN(TestFolderOrder)
#include "tst_folderorder.moc"
