#include "FileDialogKeys.h"
#include "FormUnderTest.h"
#include "TestMain.h"
#include "vcl/explorer/model/FolderEntry.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace FileDialogKeys;

namespace {
// Makes a file by the bytes of its path, whatever they are.
bool createFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// What the field shows is its text with each control character as a blank:
// nothing hidden, cut or moved.
bool shownWhole(const QLineEdit* field)
{
    const QString text = field->text();
    const QString shown = field->displayText();
    if (shown.size() != text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shown.at(i) != text.at(i) && !(text.at(i).unicode() < 0x20 && shown.at(i) == u' '))
            return false;
    }
    return true;
}

// A name of exactly the given number of bytes in UTF-8, most of them in
// characters of two bytes.
QByteArray nameOfBytes(int bytes, const QByteArray& suffix)
{
    QByteArray name;
    while (name.size() + 2 + suffix.size() <= bytes)
        name += "\xc3\xa9"; // é
    while (name.size() + suffix.size() < bytes)
        name += 'x';
    return name + suffix;
}
} // namespace

class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void anyNameIsShownWholeAndCopiedExactly_data();
    void anyNameIsShownWholeAndCopiedExactly();
    void longestPathTheDialogTakesIsKeptWhole();
    void quotesAroundOneTypedNameAreMarks_data();
    void quotesAroundOneTypedNameAreMarks();

private:
    QTemporaryDir m_dir;
    FormUnderTest m_form;
};

void TestFileNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestFileNames::init()
{
    QVERIFY(m_form.start());
}

void TestFileNames::cleanup()
{
    m_form.finish();
}

void TestFileNames::anyNameIsShownWholeAndCopiedExactly_data()
{
    QTest::addColumn<QByteArray>("folder"); // under the temporary folder
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Way>("way");

    const auto both = [](const char* tag, const QByteArray& name) {
        QTest::addRow("%s, typed", tag) << QByteArray() << name << Way::Typed;
        QTest::addRow("%s, picked", tag) << QByteArray() << name << Way::ClickAndEnter;
    };
    both("spaces at both ends", "  la mia lettera.txt  ");
    both("leading dash", "-rf --help");
    both("double quotes", "il \"vero\" nome.txt");
    both("lone double quote", "dodici\" pollici.txt");
    both("single quotes and backslashes", "l'altro\\file\\\\.txt");
    both("combining accent", "cafe\xcc\x81 decomposto.txt");
    both("precomposed accent", "caf\xc3\xa9 composto.txt");
    both("outside the Basic Multilingual Plane", "\xf0\x9f\x98\x80 \xf0\x9d\x84\x9e.txt");
    both("right-to-left text",
         "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb9\xd8\xa7\xd9\x84\xd9\x85.txt");
    both("right-to-left override", "\xe2\x80\xaetxt.exe");
    both("255-byte name", nameOfBytes(255, ".txt"));
    QTest::newRow("tab, picked") << QByteArray() << QByteArray("prima\tdopo.txt")
                                 << Way::ClickAndEnter;
    QTest::newRow("tab, double click")
        << QByteArray() << QByteArray("prima\tdopo.txt") << Way::DoubleClick;
    QTest::newRow("line break, picked")
        << QByteArray() << QByteArray("riga uno\nriga due") << Way::ClickAndEnter;
    QTest::newRow("line break, double click")
        << QByteArray() << QByteArray("\nriga\n") << Way::DoubleClick;
    // A name that is not UTF-8 is listed and picked by its bytes, and comes
    // with each stray byte as a lone surrogate, which no other name gives;
    // beside it, the valid names it looks like. Typed as other programs
    // show it (U+FFFD), it is a name of no file, taken as typed.
    QTest::newRow("not UTF-8 (Latin-1 e grave), typed")
        << QByteArray() << QByteArray("perch\xe8.txt") << Way::Typed;
    QTest::newRow("not UTF-8 (Latin-1 e grave), picked")
        << QByteArray() << QByteArray("perch\xe8.txt") << Way::ClickAndEnter;
    QTest::newRow("not UTF-8, double click")
        << QByteArray() << QByteArray("caf\xe9 \xff\xfe.txt") << Way::DoubleClick;
    QTest::newRow("a replacement character, valid, picked")
        << QByteArray() << QByteArray("perch\xef\xbf\xbd.txt") << Way::ClickAndEnter;
    QTest::newRow("backslash x, valid, picked")
        << QByteArray() << QByteArray("perch\\xE8.txt") << Way::ClickAndEnter;

    // Nested folders of 200 bytes each, to a path of 4,000 bytes in all.
    QByteArray folder;
    for (int level = 0; level < 19; ++level)
        folder += (level ? "/" : "") + nameOfBytes(200, QByteArray::number(level));
    QTest::newRow("path of 4,000 bytes, pasted") << folder << QByteArray() << Way::Pasted;
    QTest::newRow("path of 4,000 bytes, picked") << folder << QByteArray() << Way::ClickAndEnter;
}

void TestFileNames::anyNameIsShownWholeAndCopiedExactly()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(Way, way);

    QByteArray folderPath = QFile::encodeName(m_dir.path());
    if (!folder.isEmpty()) {
        folderPath += '/' + folder;
        QVERIFY(QDir().mkpath(QFile::decodeName(folderPath)));
        name = nameOfBytes(4000 - int(folderPath.size()) - 1, ".txt");
    }
    const QByteArray bytes = folderPath + '/' + name;
    QVERIFY(createFile(bytes));
    // By its bytes, as Qt could not find a name it cannot decode to remove it.
    const auto removal = qScopeGuard([&] { ::unlink(bytes.constData()); });
    // Typed, a name is what the keys gave; picked, it is the entry's own,
    // each byte that is not UTF-8 as a lone surrogate.
    const bool typed = way == Way::Typed || way == Way::Pasted;
    const QString path = typed ? QFile::decodeName(bytes) : pathTextOf(bytes);
    const QString shownName = typed ? QFile::decodeName(name) : pathTextOf(name);

    m_form.choose(QByteArray("choosing ") + QTest::currentDataTag(),
                  [&](QWidget* dialog) { confirmPath(dialog, path, way); });
    QCOMPARE(m_form.confirmations(), 1);
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(path));
    QCOMPARE(m_form->Edit2->text(), shownName);
    if (!typed || QFile::encodeName(path) == bytes)
        QCOMPARE(pathBytesOf(m_form->Edit1->text()), bytes);

    for (QLineEdit* field : {m_form->Edit1, m_form->Edit2}) {
        QVERIFY2(shownWhole(field), qPrintable(field->objectName()));
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), field->text());
    }
}

void TestFileNames::longestPathTheDialogTakesIsKeptWhole()
{
    // No file: a path this long names none, and the dialog takes a name of no
    // file as it is. Its name box holds at most this many characters.
    QString path = m_dir.path();
    const int longest = 32767;
    while (path.size() < longest)
        path += u'/' + QString(qMin(200, longest - int(path.size()) - 1), u'\u00e8');
    QCOMPARE(path.size(), longest);
    m_form.choose("pasting the longest path",
                  [&](QWidget* dialog) { pasteNameAndConfirm(dialog, path); });
    QCOMPARE(m_form.confirmations(), 1);
    QCOMPARE(m_form->Edit1->text(), path);
    QCOMPARE(m_form->Edit2->text(), QFileInfo(path).fileName());
}

void TestFileNames::quotesAroundOneTypedNameAreMarks_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("one name in quotes") << "la mia lettera.txt"
                                        << "\"la mia lettera.txt\""
                                        << "la mia lettera.txt";
    QTest::newRow("a name in quotes that is a file's name") << "\"citato\""
                                                            << "\"citato\""
                                                            << "\"citato\"";
    QTest::newRow("quotes inside a new name") << ""
                                              << "il \"nuovo\" nome"
                                              << "il \"nuovo\" nome";
    QTest::newRow("a lone quote in a new name") << ""
                                                << "12\" nuovo"
                                                << "12\" nuovo";
}

void TestFileNames::quotesAroundOneTypedNameAreMarks()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);

    QTemporaryDir dir;
    if (!existing.isEmpty())
        QVERIFY(createFile(QFile::encodeName(dir.filePath(existing))));
    m_form.choose(QByteArray("typing ") + QTest::currentDataTag(), [&](QWidget* dialog) {
        typeNameAndConfirm(dialog, dir.path());
        QTRY_COMPARE(FileDialogKeys::folderShown(dialog), dir.path());
        typeNameAndConfirm(dialog, typed);
    });
    QCOMPARE(m_form.confirmations(), 1);
    QCOMPARE(m_form->Edit1->text(), QDir::toNativeSeparators(dir.filePath(chosen)));
    QCOMPARE(m_form->Edit2->text(), chosen);
}

QUENDRO_TEST_MAIN(TestFileNames)

#include "tst_filenames.moc"
