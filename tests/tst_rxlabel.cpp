/*
 * Checks how a shadowed label paints and how labels size themselves. The first test paints a
 * TRxLabel that is never shown into an image and compares the bounding boxes of the text colour,
 * the shadow colour and the ink as a whole. The second puts a label in a real window and changes
 * its text there, through the setter or the property system. Qt Test runs each _data slot first
 * and then calls its partner once per row.
 */
#include "Pixels.h"
#include "TestMain.h"
#include "rx/RxLabel.h"

#include <QtTest>

class TestRxLabel : public QObject
{
    Q_OBJECT

private slots:
    void shadowUpAndLeftOfTheText_data();
    void shadowUpAndLeftOfTheText();
    void newTextRefitsOnceShown_data();
    void newTextRefitsOnceShown();
};

void TestRxLabel::shadowUpAndLeftOfTheText_data()
{
    QTest::addColumn<int>("shadowSize");
    QTest::addColumn<QString>("text");

    QTest::newRow("default shadow") << 1 << QStringLiteral("Versione 1.0");
    QTest::newRow("default shadow, one stroke") << 1 << QStringLiteral("l");
    QTest::newRow("wider shadow") << 2 << QStringLiteral("Freeware");
    QTest::newRow("no shadow") << 0 << QStringLiteral("Freeware");
}

// The text in its colour, and the shadow in the light edge colour peeping out
// exactly shadowSize pixels above and to the left of it.
void TestRxLabel::shadowUpAndLeftOfTheText()
{
    QFETCH(int, shadowSize);
    QFETCH(QString, text);

    const QColor textColor(0, 0, 255), light(0, 255, 0);
    TRxLabel label;
    QFont face(QStringLiteral("MS Sans Serif"), 8);
    // Smoothed edges would mix the colours, and the checks below look for exact values.
    face.setStyleStrategy(QFont::NoAntialias);
    label.setFont(face);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, textColor);
    palette.setColor(QPalette::Light, light);
    label.setPalette(palette);
    label.setShadowSize(shadowSize);
    label.setText(text);
    // The label is never shown, and showing is when Qt would otherwise polish it; its size is read
    // right below.
    label.ensurePolished();

    const QFontMetrics metrics(face);
    QCOMPARE(label.size(),
             QSize(metrics.horizontalAdvance(text) + shadowSize, metrics.height() + shadowSize));

    const QImage image = paintedAlone(label);
    const QRect ink = boundsOf(image, inked);
    const QRect inText = boundsOf(image, exactly(textColor));
    const QRect inShadow = boundsOf(image, exactly(light));
    QVERIFY(!inText.isEmpty());
    // Without an offset no light pixel may show, and the shadow checks below need a box that is
    // not empty, so this row ends here.
    if (shadowSize == 0) {
        QVERIFY(inShadow.isEmpty());
        QCOMPARE(ink, inText);
        return;
    }
    QVERIFY(!inShadow.isEmpty());
    // Only the two colours are drawn.
    QCOMPARE(ink, inText | inShadow);
    QCOMPARE(inShadow.topLeft(), inText.topLeft() - QPoint(shadowSize, shadowSize));
    // Only an upper bound: text lying over the shadow can hide its right and bottom ends.
    QVERIFY(inShadow.right() <= inText.right() - shadowSize);
    QVERIFY(inShadow.bottom() <= inText.bottom() - shadowSize);
    // The text is not cut at the label's edge.
    QVERIFY(image.rect().contains(inText));
}

void TestRxLabel::newTextRefitsOnceShown_data()
{
    QTest::addColumn<bool>("shadowed");
    QTest::addColumn<bool>("asProperty");

    QTest::newRow("label") << false << false;
    QTest::newRow("label, by its property") << false << true;
    QTest::newRow("shadowed label") << true << false;
    QTest::newRow("shadowed label, by its property") << true << true;
}

// A label already on the screen takes the size of each new text.
void TestRxLabel::newTextRefitsOnceShown()
{
    QFETCH(bool, shadowed);
    QFETCH(bool, asProperty);

    QWidget window;
    TLabel* label = shadowed ? new TRxLabel(&window) : new TLabel(&window);
    label->move(10, 10);
    label->setText(QStringLiteral("Quendro"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(label->size(), label->sizeHint());

    // The long text makes the label grow and the dash makes it shrink, so both directions are
    // seen.
    for (const QString& text :
         {QStringLiteral("Percorso completo del file scelto"), QStringLiteral("-")}) {
        // setProperty() returns false for a name that is not a declared property, so this also
        // checks the declaration.
        if (asProperty)
            QVERIFY(label->setProperty("text", text));
        else
            label->setText(text);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->size(), label->sizeHint());
        QCOMPARE(label->pos(), QPoint(10, 10));
    }
}

QUENDRO_TEST_MAIN(TestRxLabel)
#include "tst_rxlabel.moc"
