#include "rules/NameBoxText.h"

#include <QTest>

Q_DECLARE_METATYPE(NameBoxReading)

class TestNameBox : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
};

void TestNameBox::reading_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<NameBoxReading>("reading");

    const auto dialog = NameBoxReading::AsTheDialogReadsIt;
    const auto literally = NameBoxReading::Literally;
    const auto ifAnEntry = NameBoxReading::LiterallyIfItNamesAnEntry;

    // Without a double quote the dialog's reading is the text itself.
    QTest::newRow("plain name") << "lettera.txt" << dialog;
    QTest::newRow("path") << "/tmp/la mia lettera.txt" << dialog;
    QTest::newRow("single quotes") << "l'altro 'file'" << dialog;
    QTest::newRow("empty") << "" << dialog;

    // One name in quotes: marks, unless the quoted text is itself a name.
    QTest::newRow("one name in quotes") << "\"la mia lettera.txt\"" << ifAnEntry;
    QTest::newRow("one letter in quotes") << "\"a\"" << ifAnEntry;
    QTest::newRow("a path in quotes") << "\"/tmp/lettera.txt\"" << ifAnEntry;
    QTest::newRow("spaces inside the quotes") << "\" spazi \"" << ifAnEntry;

    // Anything else with a double quote is a name that holds one.
    QTest::newRow("quotes inside a name") << "il \"nuovo\" nome" << literally;
    QTest::newRow("a lone quote") << "12\" nuovo" << literally;
    QTest::newRow("only an opening quote") << "\"aperto" << literally;
    QTest::newRow("only a closing quote") << "chiuso\"" << literally;
    QTest::newRow("a quote alone") << "\"" << literally;
    QTest::newRow("two quotes, nothing between") << "\"\"" << literally;
    QTest::newRow("a quote between two quoted parts") << "\"a\"b\"" << literally;
    QTest::newRow("two names in quotes") << "\"a\" \"b\"" << literally;
    QTest::newRow("a space after the closing quote") << "\"a\" " << literally;
}

void TestNameBox::reading()
{
    QFETCH(QString, typed);
    QFETCH(NameBoxReading, reading);

    QCOMPARE(nameBoxReading(typed), reading);
}

QTEST_APPLESS_MAIN(TestNameBox)
#include "tst_namebox.moc"
