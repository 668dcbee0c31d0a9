#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QFontInfo>
#include <QtTest>

// On Windows the faces the forms ask for by name are the system's own: the
// program adds no faces and no substitutions (and reads no font
// configuration). Run with the Windows platform, as the program runs.
class TestWindowsFonts : public QObject
{
    Q_OBJECT

private slots:
    void formsGetTheSystemsFaces_data();
    void formsGetTheSystemsFaces();
};

void TestWindowsFonts::formsGetTheSystemsFaces_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");

    TForm1 form;
    TAboutBox box;
    QTest::newRow("main window") << form.font() << "MS Sans Serif";
    QTest::newRow("path field") << form.Edit1->font() << "MS Sans Serif";
    QTest::newRow("info box's memo") << box.Memo1->font() << "MS Sans Serif";
    QTest::newRow("animated caption") << box.TextAnimator1->font() << "Times New Roman";
}

void TestWindowsFonts::formsGetTheSystemsFaces()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QCOMPARE(font.family(), family);
    // The face drawn is the one asked for, not one Qt fell back to.
    QCOMPARE(QFontInfo(font).family(), family);
}

QUENDRO_TEST_MAIN(TestWindowsFonts)

#include "tst_windows_fonts.moc"
