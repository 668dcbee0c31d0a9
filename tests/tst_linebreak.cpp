#include "rules/LineBreak.h"

#include <QTest>

// Each case is written as the text from a line's start to its paragraph's
// end with a bar where the letters stop fitting (how far the layout got), and
// again with the bar where the line ends.
class TestLineBreak : public QObject
{
    Q_OBJECT

private slots:
    void lineEnd_data();
    void lineEnd();
};

namespace {
QString withoutBar(const QString& marked)
{
    return QString(marked).remove(QLatin1Char('|'));
}
} // namespace

void TestLineBreak::lineEnd_data()
{
    QTest::addColumn<QString>("fitting");
    QTest::addColumn<QString>("broken");

    QTest::newRow("breaks at the space before the word that does not fit")
        << "uno due tr|e quattro"
        << "uno due |tre quattro";
    QTest::newRow("the line ends right after a word") << "uno due| tre"
                                                      << "uno due |tre";
    QTest::newRow("the line ends right before a word") << "uno due |tre"
                                                       << "uno due |tre";
    QTest::newRow("a word wider than the line is broken where it stops fitting")
        << "precipitevolissimevolmen|te"
        << "precipitevolissimevolmen|te";
    QTest::newRow("a word wider than the line, spaces after it")
        << "precipitevolissi|mevolmente  uno"
        << "precipitevolissi|mevolmente  uno";
    QTest::newRow("e-mail stays whole") << "tramite e-|mail ad uno"
                                        << "tramite |e-mail ad uno";
    QTest::newRow("e-mail, only its first letter fits") << "tramite e|-mail ad uno"
                                                        << "tramite |e-mail ad uno";
    QTest::newRow("C++ stays whole") << "interamente in C+|+, con"
                                     << "interamente in |C++, con";
    QTest::newRow("C++ and its comma") << "interamente in C++|, con"
                                       << "interamente in |C++, con";
    QTest::newRow("a date after nothing but spaces moves to the next line")
        << "          18/10/|2000"
        << "          |18/10/2000";
    QTest::newRow("a date on a line of its own, too wide, is broken") << "18/10/|2000"
                                                                      << "18/10/|2000";
    QTest::newRow("the spaces after the last word stay on the line") << "scelto. |   "
                                                                     << "scelto.    |";
    QTest::newRow("spaces between words hang past the edge") << "uno due  |   tre"
                                                             << "uno due     |tre";
    QTest::newRow("a line of nothing but spaces keeps them all") << "     |     "
                                                                 << "          |";
    QTest::newRow("all of it fits") << "uno due tre|"
                                    << "uno due tre|";
    QTest::newRow("an empty paragraph") << "|"
                                        << "|";
}

void TestLineBreak::lineEnd()
{
    QFETCH(QString, fitting);
    QFETCH(QString, broken);
    QCOMPARE(withoutBar(fitting), withoutBar(broken));

    const QString rest = withoutBar(fitting);
    const qsizetype length = lineLength(rest, fitting.indexOf(QLatin1Char('|')));
    const QString lines = rest.left(length) + QLatin1Char('|') + rest.mid(length);
    QCOMPARE(lines, broken);
}

QTEST_APPLESS_MAIN(TestLineBreak)
#include "tst_linebreak.moc"
