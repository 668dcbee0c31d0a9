#include "rules/Place.h"

#include <QTest>

// The places of the program's own Open dialog, read from the files as the
// desktops write them. A place is written "path = label" in the tables, a
// user folder with its kind before it.
class TestPlaces : public QObject
{
    Q_OBJECT

private slots:
    void wholeLines_data();
    void wholeLines();
};

void TestPlaces::wholeLines_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray line = QByteArray(1023, 'x') + '\n';
    const QByteArray full = line.repeated(placeFileLimit / line.size());
    QCOMPARE(full.size(), placeFileLimit);

    QTest::newRow("a whole file, its last line unended")
        << QByteArray("uno\ndue") << QByteArray("uno\ndue");
    QTest::newRow("an empty file") << QByteArray() << QByteArray();
    QTest::newRow("one byte short of the limit is a whole file")
        << full.chopped(1) << full.chopped(1);
    QTest::newRow("a read that filled the limit loses its last line")
        << full.chopped(1) + 'y' << full.chopped(line.size());
    QTest::newRow("a line that ends right at the limit is whole") << full << full;
    QTest::newRow("what is past the limit is left out") << full + "XDG_MUSIC_DIR=\"/srv\"\n"
                                                        << full;
    QTest::newRow("a limit's worth of one line gives nothing")
        << QByteArray(placeFileLimit, 'x') << QByteArray();
}

void TestPlaces::wholeLines()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, kept);
    QCOMPARE(::wholeLines(read), kept);
}

QTEST_APPLESS_MAIN(TestPlaces)
#include "tst_places.moc"
