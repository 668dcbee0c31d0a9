#include "Activation.h"
#include "MemoLines.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// The info box as the program has it: created second, hidden, behind the
// main window's "INFO" button. The cases run in order on the one box, as a
// user would meet it.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createdHiddenAfterTheMainWindow();
    void firstShownCenteredWithTheFocusInTheText();
    void enterInTheTextDoesNothing_data();
    void enterInTheTextDoesNothing();
    void tabThenKeyPressesOK_data();
    void tabThenKeyPressesOK();
    void escapeDoesNothing_data();
    void escapeDoesNothing();
    void infoTwiceGivesOneBoxInFront();
    void comesBackAsItWasLeft_data();
    void comesBackAsItWasLeft();
    void cannotBeResized();
    void textLines_data();
    void textLines();
    void wordsBreakOnlyWhenWiderThanTheText();
    void wordsBreakOnlyWhenWiderThanTheTextAtAnyWidth();
    void linesBreakAsDesigned();
    void closingTheMainWindowQuitsWithTheBoxShowing_data();
    void closingTheMainWindowQuitsWithTheBoxShowing();

private:
    static void pressInfo();
};

void TestAboutBox::initTestCase()
{
    Application()->createForm(Form1);
    Application()->createForm(AboutBox);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestAboutBox::pressInfo()
{
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    if (compositorPlacesAndActivates()) {
        // The compositor brings the box to the front; the user clicks into it.
        QTRY_VERIFY(AboutBox->isVisible());
        QVERIFY(activate(AboutBox));
    }
    QTRY_VERIFY(AboutBox->isActiveWindow());
}

void TestAboutBox::createdHiddenAfterTheMainWindow()
{
    QVERIFY(AboutBox);
    QVERIFY(!AboutBox->isVisible());
    QCOMPARE(Application()->mainForm(), Form1);
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("Info"));
}

void TestAboutBox::firstShownCenteredWithTheFocusInTheText()
{
    pressInfo();
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(QApplication::focusWidget(), AboutBox->Memo1);
    // The main window stays usable.
    QVERIFY(!AboutBox->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    if (compositorPlacesAndActivates())
        QSKIP("a Wayland compositor places windows itself");
    const QRect screen = AboutBox->screen()->availableGeometry();
    const QPoint offCenter = AboutBox->frameGeometry().center() - screen.center();
    // Up to half the frame off: the frame is not known before the first showing.
    QVERIFY2(qAbs(offCenter.x()) <= 4 && qAbs(offCenter.y()) <= 4,
             qPrintable(QStringLiteral("%1, %2 off centre").arg(offCenter.x()).arg(offCenter.y())));
}

void TestAboutBox::enterInTheTextDoesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestAboutBox::enterInTheTextDoesNothing()
{
    QFETCH(int, key);

    pressInfo();
    AboutBox->Memo1->setFocus(Qt::OtherFocusReason);
    const QString text = AboutBox->Memo1->toPlainText();
    QTest::keyClick(AboutBox->Memo1, Qt::Key(key));
    QTest::keyClicks(AboutBox->Memo1, QStringLiteral("x"));
    QCoreApplication::processEvents();
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(AboutBox->Memo1->toPlainText(), text);
}

void TestAboutBox::tabThenKeyPressesOK_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestAboutBox::tabThenKeyPressesOK()
{
    QFETCH(int, key);

    pressInfo();
    AboutBox->Memo1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(AboutBox->Memo1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), AboutBox->OKButton);
    QTest::keyClick(AboutBox->OKButton, Qt::Key(key));
    QTRY_VERIFY(!AboutBox->isVisible());
}

void TestAboutBox::escapeDoesNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the text") << QStringLiteral("Memo1");
    QTest::newRow("on OK") << QStringLiteral("OKButton");
}

void TestAboutBox::escapeDoesNothing()
{
    QFETCH(QString, focus);

    pressInfo();
    auto* focused = AboutBox->findChild<QWidget*>(focus);
    QVERIFY(focused);
    focused->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(focused, Qt::Key_Escape);
    QTest::keyClick(AboutBox, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(AboutBox->isVisible());
}

void TestAboutBox::infoTwiceGivesOneBoxInFront()
{
    pressInfo();
    QVERIFY(activate(Form1));
    pressInfo();
    int boxes = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        boxes += qobject_cast<TAboutBox*>(window) ? 1 : 0;
    QCOMPARE(boxes, 1);
    QVERIFY(AboutBox->isVisible());
}

void TestAboutBox::comesBackAsItWasLeft_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

// Hidden, not destroyed: the same box comes back where it was left, with its
// text scrolled as it was left.
void TestAboutBox::comesBackAsItWasLeft()
{
    QFETCH(bool, closeBox);

    pressInfo();
    const QPointer<TAboutBox> box = AboutBox;
    const QPoint place = AboutBox->pos() + QPoint(-41, 23) * (closeBox ? 2 : 1);
    AboutBox->move(place);
    QScrollBar* scroll = AboutBox->Memo1->verticalScrollBar();
    QVERIFY(scroll->maximum() > 30);
    scroll->setValue(closeBox ? scroll->maximum() : 30);
    const int scrolled = scroll->value();

    if (closeBox)
        AboutBox->windowHandle()->close();
    else
        QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
    QTRY_VERIFY(!AboutBox->isVisible());
    QVERIFY(box);

    pressInfo();
    QCOMPARE(AboutBox, box.data());
    QCOMPARE(scroll->value(), scrolled);
    if (compositorPlacesAndActivates())
        QSKIP("a Wayland compositor places windows itself: a program can neither move its "
              "window nor learn where it is");
    QCOMPARE(AboutBox->pos(), place);
}

void TestAboutBox::cannotBeResized()
{
    pressInfo();
    const QSize size = AboutBox->size();
    QCOMPARE(size, QSize(378, 370));
    AboutBox->resize(500, 480);
    QCOMPARE(AboutBox->size(), size);
    const Qt::WindowFlags flags = AboutBox->windowFlags();
    // A window of its own beside the main window, not a dialog kept above it.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QCOMPARE(AboutBox->windowHandle()->transientParent(), nullptr);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TestAboutBox::textLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("spaces");
    QTest::addColumn<QString>("rest");

    QTest::newRow("title") << 1 << 8
                           << QString(13, u'<') + QStringLiteral(" QUENDRO ") + QString(14, u'>');
    QTest::newRow("rule above") << 2 << 8 << QString(73, u'-');
    QTest::newRow("version") << 3 << 33 << QStringLiteral("Versione 1.0");
    QTest::newRow("rule below") << 4 << 8 << QString(74, u'-');
    QTest::newRow("long rule") << 28 << 0 << QString(105, u'-');
    QTest::newRow("date") << 46 << 81 << QStringLiteral("18/10/2000");
    QTest::newRow("signature") << 47 << 76 << QStringLiteral("Luca Fittizi");
    QTest::newRow("first address") << 15 << 11 << QString();
    QTest::newRow("second address") << 16 << 11 << QString();
    QTest::newRow("third address") << 17 << 11 << QString();
    QTest::newRow("second e-mail") << 27 << 11 << QString();
}

// The lines whose spaces and signs are counted, counted.
void TestAboutBox::textLines()
{
    QFETCH(int, line);
    QFETCH(int, spaces);
    QFETCH(QString, rest);

    const QStringList lines = AboutBox->Memo1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 47);
    const QString& text = lines.at(line - 1);
    const qsizetype firstSign = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
    QCOMPARE(firstSign, qsizetype(spaces));
    if (!rest.isEmpty())
        QCOMPARE(text.mid(spaces), rest);
}

namespace {
// The words of the text (runs of anything but spaces) that run over more
// than one line: those that alone would fit on a line, and those that would
// not, each with its line of the text.
struct WordsAcrossLines
{
    QStringList cut;
    QStringList wider;
};

WordsAcrossLines wordsAcrossLines(const QTextDocument* text)
{
    const qreal lineWidth = text->textWidth() - 2 * text->documentMargin();
    const QFontMetricsF metrics(text->defaultFont());
    const QRegularExpression words(QStringLiteral("\\S+"));
    WordsAcrossLines found;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (const QRegularExpressionMatch& word : words.globalMatch(block.text())) {
            const int first = layout->lineForTextPosition(int(word.capturedStart())).lineNumber();
            const int last = layout->lineForTextPosition(int(word.capturedEnd()) - 1).lineNumber();
            if (first == last)
                continue;
            const bool wider = metrics.horizontalAdvance(word.captured()) > lineWidth;
            (wider ? found.wider : found.cut)
                << QStringLiteral("%1 (line %2)").arg(word.captured()).arg(block.blockNumber() + 1);
        }
    }
    return found;
}
} // namespace

// Lines wrap at spaces, as in the classic edit control: a word is broken
// across lines only when it alone is wider than a line. And a click on a
// letter puts the cursor there, wherever the lines broke.
void TestAboutBox::wordsBreakOnlyWhenWiderThanTheText()
{
    pressInfo();
    TMemo* memo = AboutBox->Memo1;
    QTextDocument* text = memo->document();
    QVERIFY(text->textWidth() > 100);
    const WordsAcrossLines found = wordsAcrossLines(text);
    QVERIFY2(found.cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + found.cut.join(u", ")));
    // The long rule is wider than the text whatever the face: it is broken.
    QVERIFY2(found.wider.contains(QString(105, u'-') + QStringLiteral(" (line 28)")),
             qPrintable(found.wider.join(u", ")));

    QStringList missedClicks;
    for (int at = 0; at < text->characterCount() - 1; ++at) {
        QTextCursor cursor(text);
        cursor.setPosition(at);
        const QRect letter = memo->cursorRect(cursor);
        const int clicked =
            memo->cursorForPosition(QPoint(letter.x(), letter.center().y())).position();
        // Spaces a line breaks after may hang past its edge, where no click
        // can reach them (as in the classic control).
        const QTextBlock block = text->findBlock(at);
        const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
        const bool hanging = text->characterAt(at).isSpace() &&
                             line.cursorToX(at - block.position()) >= line.x() + line.width();
        if (clicked != at && !hanging && text->characterAt(at) != QChar::ParagraphSeparator)
            missedClicks << QStringLiteral("%1 at %2,%3 gave %4")
                                .arg(at)
                                .arg(letter.x())
                                .arg(letter.y())
                                .arg(clicked);
    }
    QVERIFY2(missedClicks.isEmpty(), qPrintable(missedClicks.join(u", ")));
}

// The same at any width: whatever the face the system gives the font, the
// lines break where the words allow it (the text holds "C++,", "e-mail:",
// web addresses, a date with slashes, words in brackets).
void TestAboutBox::wordsBreakOnlyWhenWiderThanTheTextAtAnyWidth()
{
    TMemo* memo = AboutBox->Memo1;
    const QSize designed = memo->size();
    const auto restore = qScopeGuard([&] { memo->resize(designed); });
    QStringList cut;
    for (int width = 90; width <= 480; width += 3) {
        memo->resize(width, designed.height());
        for (const QString& word : wordsAcrossLines(memo->document()).cut)
            cut << QStringLiteral("%1 at %2 px").arg(word).arg(width);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + cut.join(u", ")));
}

// In the dialog face the memo breaks its lines where the designed box does;
// the Windows program's memo, given the same width, breaks them there too,
// at every display scale.
void TestAboutBox::linesBreakAsDesigned()
{
#ifdef Q_OS_WIN
    QSKIP("off screen under Wine the faces are Debian's Liberation ones: tst_windows_fonts "
          "checks the memo in the system's faces");
#endif
    pressInfo();
    QCOMPARE(AboutBox->Memo1->document()->textWidth(), designedMemoTextWidth);
    const QString difference =
        firstDifference(shownLines(AboutBox->Memo1->document()), designedMemoLines());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestAboutBox::closingTheMainWindowQuitsWithTheBoxShowing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("CHIUDI") << false;
    QTest::newRow("close box") << true;
}

void TestAboutBox::closingTheMainWindowQuitsWithTheBoxShowing()
{
    QFETCH(bool, closeBox);

    Form1->show();
    pressInfo();
    QTimer::singleShot(0, Form1, [closeBox] {
        if (closeBox)
            Form1->windowHandle()->close();
        else
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(5000);
    QCOMPARE(QApplication::exec(), 0);
}

QUENDRO_TEST_MAIN(TestAboutBox)

#include "tst_aboutbox.moc"
