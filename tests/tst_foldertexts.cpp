/*
 * Checks the texts that stand for a folder entry. Each table gives raw names, sizes or kinds
 * together with the exact text expected, and the tests build entries with FolderEntry::make, so no
 * file has to exist. A name has two text forms: one for reading, with bad bytes written out as
 * escapes, and one for paths, which must turn back into the same bytes. Size, type and date are
 * compared with the Italian wording and number format.
 */
#include "TestMain.h"
#include "vcl/explorer/model/FolderEntry.h"
#include "vcl/explorer/model/FolderTexts.h"

#include <QDateTime>
#include <QTest>

// What a row of the Open dialog's list says: the name as the user reads it,
// the size, the type and the date.
class TestFolderTexts : public QObject
{
    Q_OBJECT

private slots:
    void displayName_data();
    void displayName();
    void pathText_data();
    void pathText();
    void size_data();
    void size();
    void type_data();
    void type();
    void dateInTheLocalesShortFormat();
};

// Bytes that are not valid UTF-8 are shown as \x and two capital hex digits, and decodable is
// false as soon as one byte needs this. The rows go through the ways a sequence can be invalid.
void TestFolderTexts::displayName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("decodable");

    QTest::newRow("ASCII") << QByteArray("nota.txt") << QStringLiteral("nota.txt") << true;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.txt") << QStringLiteral("café.txt") << true;
    QTest::newRow("a replacement character, valid")
        << QByteArray("caf\xef\xbf\xbd.txt") << QStringLiteral("caf\uFFFD.txt") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("😀") << true;
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.txt") << QStringLiteral("caf\\xE9.txt")
                             << false;
    // The escape covers just the bad byte: C3 A9 beside it is still read as é.
    QTest::newRow("Latin-1 beside UTF-8")
        << QByteArray("\xc3\xa9t\xe9") << QStringLiteral("ét\\xE9") << false;
    QTest::newRow("a lone continuation byte")
        << QByteArray("a\x80z") << QStringLiteral("a\\x80z") << false;
    // C0 AF would decode to 0x2F, the slash, which has a one-byte form. UTF-8 forbids longer
    // forms, so both bytes are escaped.
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QStringLiteral("\\xC0\\xAF") << false;
    QTest::newRow("overlong, three bytes")
        << QByteArray("\xe0\x80\xaf") << QStringLiteral("\\xE0\\x80\\xAF") << false;
    // ED A0 80 would decode to U+D800, half of a UTF-16 pair and not a character of its own.
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xED\\xA0\\x80")
                                 << false;
    // F4 90 80 80 would give 0x100000 + 0x10000 = 0x110000, one past the last code point.
    QTest::newRow("above U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\\xF4\\x90\\x80\\x80") << false;
    QTest::newRow("cut short at the end")
        << QByteArray("ab\xe2\x82") << QStringLiteral("ab\\xE2\\x82") << false;
    // E2 announces three bytes, but z can't continue the sequence. Decoding has to take up again
    // at z and not swallow it.
    QTest::newRow("cut short, then ASCII")
        << QByteArray("\xe2\x82z") << QStringLiteral("\\xE2\\x82z") << false;
}

void TestFolderTexts::displayName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(bool, decodable);
    const FolderEntry entry = FolderEntry::make(name, FileKind::File, 1, 0);
    QCOMPARE(entry.displayName(), shown);
    QCOMPARE(entry.decodable, decodable);
    // The bytes are kept exactly as given, whatever the shown text looks like, since the file can
    // be reached by nothing else.
    QCOMPARE(entry.name, name);
}

// What the fields get of a chosen name: every valid character exact, each
// stray byte as a lone surrogate, so no two names give one text and the
// bytes come back whole.
void TestFolderTexts::pathText_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("nota.txt") << QStringLiteral("nota.txt");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.txt") << QStringLiteral("café.txt");
    QTest::newRow("a replacement character, valid")
        << QByteArray("caf\xef\xbf\xbd.txt") << QStringLiteral("caf\uFFFD.txt");
    // A name that really holds a backslash, x, E and 9 keeps them. The Latin-1 name below, which
    // the list shows in this very form, gets a surrogate instead, so the two stay apart.
    QTest::newRow("backslash and x, valid")
        << QByteArray("caf\\xE9.txt") << QStringLiteral("caf\\xE9.txt");
    QTest::newRow("beyond the BMP")
        << QByteArray("\xf0\x9f\x98\x80.png") << QStringLiteral("😀.png");
    // A stray byte becomes 0xDC00 plus its value: E9 gives 0xDCE9. Valid UTF-8 can't produce a
    // lone surrogate, so the way back is clear.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.txt")
                             << QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".txt");
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
    // Decoded as one character, ED B3 A9 would be 0xDCE9, the very text of the single byte E9
    // above. Escaping the three bytes one by one keeps the two names distinct.
    QTest::newRow("an encoded surrogate")
        << QByteArray("\xed\xb3\xa9") << QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9);
    QTest::newRow("cut short at the end")
        << QByteArray("ab\xe2\x82") << QStringLiteral("ab") + QChar(0xDCE2) + QChar(0xDC82);
}

void TestFolderTexts::pathText()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QCOMPARE(pathTextOf(name), text);
    // The way back matters as much as the way there: a path rebuilt from the text must name the
    // same file.
    QCOMPARE(pathBytesOf(text), name);
}

void TestFolderTexts::size_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << qint64(0) << QStringLiteral("0 byte");
    QTest::newRow("1") << qint64(1) << QStringLiteral("1 byte");
    QTest::newRow("512") << qint64(512) << QStringLiteral("512 byte");
    QTest::newRow("999") << qint64(999) << QStringLiteral("999 byte");
    // Units step by 1000, not 1024, and from kB on there is one decimal, after a comma. Below 1000
    // the count is given in whole bytes.
    QTest::newRow("1000") << qint64(1000) << QStringLiteral("1,0 kB");
    QTest::newRow("1500") << qint64(1500) << QStringLiteral("1,5 kB");
    QTest::newRow("1549, rounded down") << qint64(1549) << QStringLiteral("1,5 kB");
    QTest::newRow("1550, rounded up") << qint64(1550) << QStringLiteral("1,6 kB");
    QTest::newRow("999949") << qint64(999949) << QStringLiteral("999,9 kB");
    // 999950 / 1000 is 999.95, which would round to 1000,0 kB, so the next unit takes over. One
    // byte less gives 999.949 and stays at 999,9 kB.
    QTest::newRow("999950, the next unit") << qint64(999950) << QStringLiteral("1,0 MB");
    QTest::newRow("12.3 MB") << qint64(12300000) << QStringLiteral("12,3 MB");
    QTest::newRow("1.2 GB") << qint64(1234567890) << QStringLiteral("1,2 GB");
    // 9223372036854775807 is about 9.2 times 10 to the 18th, so the largest size still has a unit
    // and does not overflow.
    QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << QStringLiteral("9,2 EB");
}

void TestFolderTexts::size()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(sizeText(bytes), text);
    // The overload that takes an entry must agree with the plain one for a regular file.
    QCOMPARE(sizeText(FolderEntry::make("a", FileKind::File, bytes, 0)), text);
}

void TestFolderTexts::type_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size"); // of 1500 bytes, where the kind has one

    QTest::newRow("suffix") << QByteArray("nota.txt") << FileKind::File
                            << QStringLiteral("File TXT") << QStringLiteral("1,5 kB");
    QTest::newRow("the last suffix") << QByteArray("a.tar.gz") << FileKind::File
                                     << QStringLiteral("File GZ") << QStringLiteral("1,5 kB");
    QTest::newRow("none") << QByteArray("LEGGIMI") << FileKind::File << QStringLiteral("File")
                          << QStringLiteral("1,5 kB");
    // The dot that starts a hidden name does not begin a suffix; otherwise this would read "File
    // PROFILE".
    QTest::newRow("a hidden name has no suffix")
        << QByteArray(".profile") << FileKind::File << QStringLiteral("File")
        << QStringLiteral("1,5 kB");
    // Such a name falls back to the plain "File" and is not cut short.
    QTest::newRow("a suffix too long for the column")
        << QByteArray("a.lunghissimo") << FileKind::File << QStringLiteral("File")
        << QStringLiteral("1,5 kB");
    QTest::newRow("a suffix that is not a word")
        << QByteArray("a.b c") << FileKind::File << QStringLiteral("File")
        << QStringLiteral("1,5 kB");
    QTest::newRow("not from the name's content")
        << QByteArray("script.sh") << FileKind::File << QStringLiteral("File SH")
        << QStringLiteral("1,5 kB");
    // The kind goes before the name: a folder called a.txt is no "File TXT", and it shows no size.
    QTest::newRow("folder") << QByteArray("a.txt") << FileKind::Folder << QStringLiteral("Cartella")
                            << QString();
    QTest::newRow("link to folder") << QByteArray("a") << FileKind::LinkToFolder
                                    << QStringLiteral("Collegamento a cartella") << QString();
    // A link to a file has a size but not the suffix in its type, though its name ends in .txt.
    QTest::newRow("link to file") << QByteArray("a.txt") << FileKind::LinkToFile
                                  << QStringLiteral("Collegamento a file")
                                  << QStringLiteral("1,5 kB");
    QTest::newRow("dangling link") << QByteArray("a") << FileKind::BrokenLink
                                   << QStringLiteral("Collegamento non valido") << QString();
    QTest::newRow("pipe") << QByteArray("a") << FileKind::Pipe << QStringLiteral("Pipe con nome")
                          << QString();
    QTest::newRow("socket") << QByteArray("a") << FileKind::Socket << QStringLiteral("Socket")
                            << QString();
    QTest::newRow("device") << QByteArray("sda") << FileKind::Device
                            << QStringLiteral("Dispositivo") << QString();
}

void TestFolderTexts::type()
{
    QFETCH(QByteArray, name);
    QFETCH(FileKind, kind);
    QFETCH(QString, type);
    QFETCH(QString, size);
    // Each kind is given 1500 bytes, also those that show no size, so an empty size text must come
    // from the kind and not from a missing number.
    const FolderEntry entry = FolderEntry::make(name, kind, 1500, 0);
    QCOMPARE(typeText(entry), type);
    QCOMPARE(sizeText(entry), size);
}

void TestFolderTexts::dateInTheLocalesShortFormat()
{
    // Built in local time and turned into milliseconds since the epoch, so the expected 14:07
    // holds in whatever time zone the test runs. The 30 seconds are there to show that the short
    // format drops them.
    const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 30));
    const FolderEntry entry = FolderEntry::make("a", FileKind::File, 0, local.toMSecsSinceEpoch());
    QCOMPARE(dateText(entry, QLocale(QLocale::Italian, QLocale::Italy)),
             QStringLiteral("05/03/24 14:07"));
}

QUENDRO_TEST_MAIN(TestFolderTexts)
#include "tst_foldertexts.moc"
