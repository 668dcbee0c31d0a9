#include "MemoLines.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QtTest>

#include <windows.h>

// On Windows the faces the forms ask for by name are the system's own: the
// program adds no faces (and reads no font configuration). Run with the
// Windows platform, as the program runs: in the test session, whose Wine has
// the classic faces, again in one without them (QUENDRO_WINE_FACES=none), as
// a new prefix of Debian's Wine has it, and in sessions whose display is
// scaled (QUENDRO_WINE_SCALE, in percent: Windows' 125 %, 150 % and 200 %).
class TestWindowsFonts : public QObject
{
    Q_OBJECT

private slots:
    void displayAtTheSessionsScale();
    void formsGetTheSystemsFaces_data();
    void formsGetTheSystemsFaces();
    void textAtTheDesignedMetrics_data();
    void textAtTheDesignedMetrics();
    void everyTextShows_data();
    void everyTextShows();
    void memoBreaksAsDesigned();

private:
    static bool classicFaces() { return qgetenv("QUENDRO_WINE_FACES") != "none"; }
    static qreal sessionScale()
    {
        const QByteArray scale = qgetenv("QUENDRO_WINE_SCALE");
        return scale.isEmpty() ? 1.0 : scale.toDouble() / 100;
    }
    static bool scaled() { return sessionScale() != 1.0; }
};

// The session's display is scaled as it says: the rest holds at that scale.
void TestWindowsFonts::displayAtTheSessionsScale()
{
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), sessionScale());
}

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
    const QString drawn = QFontInfo(font).family();
    if (scaled()) {
        // A bitmap face is made for one scale: on a scaled display the text
        // is in an outline face, the face itself or one of its twins.
        QVERIFY2(drawn == family || QFont::substitutes(family).contains(drawn, Qt::CaseInsensitive),
                 qPrintable(drawn));
        QVERIFY2(QFontDatabase::isSmoothlyScalable(drawn), qPrintable(drawn));
    } else if (classicFaces()) {
        // The face drawn is the one asked for, not one Qt fell back to.
        QCOMPARE(drawn, family);
    } else {
        // Missing, the face gives way to one of its twins or the faces every
        // Debian has, never to whatever family Qt knows first.
        QVERIFY2(QFont::substitutes(family).contains(drawn, Qt::CaseInsensitive),
                 qPrintable(drawn));
    }
}

// "MS Sans Serif" is a bitmap face: at 8 points (11 pixels of character
// height at 96 DPI) its 8-point strike, a 13-pixel line, as a form that asks
// for lfHeight = -11 gets it, and a label sized to its text comes out at the
// form's designed size. The fields' 10 points are the 10-point strike.
void TestWindowsFonts::textAtTheDesignedMetrics_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characterHeight");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("width");

    TForm1 form;
    TAboutBox box;
    // Wine's "MS Sans Serif" has the widths of Windows' for most letters, not
    // all ("Quendro" is 41 pixels, not 47): only widths it shares are pinned.
    QTest::newRow("main window's label")
        << form.Label3->font() << form.Label3->text() << 11 << 13 << 88;
    QTest::newRow("info box's memo") << box.Memo1->font() << QString() << 11 << 13 << 0;
    QTest::newRow("path field") << form.Edit1->font() << QString() << 13 << 16 << 0;
}

void TestWindowsFonts::textAtTheDesignedMetrics()
{
    if (!classicFaces())
        QSKIP("the classic faces are not on this system");
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(int, characterHeight);
    QFETCH(int, lineHeight);
    QFETCH(int, width);
    QCOMPARE(QFontInfo(font).pixelSize(), characterHeight);
    const QFontMetrics metrics(font);
    if (scaled()) {
        // The outline twin, in the layout's pixels: the bitmap face's
        // character height, its widths give or take a pixel, and a line no
        // taller than the bitmap face's (Wine's DirectWrite gives Tahoma a
        // shorter one than Windows does).
        QVERIFY2(metrics.height() <= lineHeight, qPrintable(QString::number(metrics.height())));
        if (!text.isEmpty())
            QVERIFY2(qAbs(metrics.horizontalAdvance(text) - width) <= 2,
                     qPrintable(QString::number(metrics.horizontalAdvance(text))));
        return;
    }
    QCOMPARE(metrics.height(), lineHeight);
    if (!text.isEmpty())
        QCOMPARE(metrics.horizontalAdvance(text), width);
}

// Every letter of every control's text is drawn with ink, and its line fits
// its control, whatever face the system had to give.
void TestWindowsFonts::everyTextShows_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");

    TForm1 form;
    TAboutBox box;
    const QString path = QStringLiteral("C:\\Dati\\lettera.txt");
    QTest::newRow("path field") << form.Edit1->font() << path << form.Edit1->height();
    QTest::newRow("name field") << form.Edit2->font() << path << form.Edit2->height();
    QTest::newRow("label") << form.Label3->font() << form.Label3->text() << form.Label3->height();
    for (const QPushButton* button : {form.Button1, form.Button2, form.Button3})
        QTest::newRow(qPrintable(button->text()))
            << button->font() << button->text() << button->height();
    QTest::newRow("animated caption")
        << box.TextAnimator1->font() << QStringLiteral("Quendro") << box.TextAnimator1->height();
}

void TestWindowsFonts::everyTextShows()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(int, height);
    QVERIFY2(QFontMetrics(font).height() <= height,
             qPrintable(QStringLiteral("%1's line: %2 px")
                            .arg(QFontInfo(font).family())
                            .arg(QFontMetrics(font).height())));
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    for (const QChar letter : text) {
        if (letter.isSpace())
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(letter));
        QCOMPARE(glyphs.size(), 1);
        QVERIFY2(glyphs.first() != 0, qPrintable(QStringLiteral("no glyph for %1").arg(letter)));
        const QImage ink = raw.alphaMapForGlyph(glyphs.first());
        bool inked = false;
        for (int y = 0; y < ink.height() && !inked; ++y)
            for (int x = 0; x < ink.width() && !inked; ++x)
                inked = qAlpha(ink.pixel(x, y)) > 0 || qGray(ink.pixel(x, y)) > 0;
        QVERIFY2(inked, qPrintable(QStringLiteral("%1 draws no %2").arg(raw.familyName(), letter)));
    }
}

// The info box's memo, shown, breaks its lines where the designed box does,
// at every scale, given the same text width: the text measures as designed.
// (Its own width is what Windows' scroll bar leaves, a few pixels less.)
void TestWindowsFonts::memoBreaksAsDesigned()
{
    if (!classicFaces())
        QSKIP("the classic faces are not on this system");
    // Wine's own "MS Sans Serif" has other widths than Windows' for some
    // letters; its outline twin has the same as on Linux.
    if (!scaled() && GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        QSKIP("the bitmap face is Wine's, not Windows'");
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const qreal textWidth = box.Memo1->document()->textWidth();
    box.Memo1->resize(box.Memo1->width() + designedMemoTextWidth - int(textWidth),
                      box.Memo1->height());
    QCOMPARE(box.Memo1->document()->textWidth(), designedMemoTextWidth);
    const QString difference =
        firstDifference(shownLines(box.Memo1->document()), designedMemoLines());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QUENDRO_TEST_MAIN(TestWindowsFonts)

#include "tst_windows_fonts.moc"
