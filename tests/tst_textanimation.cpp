/*
 * Checks the arithmetic of TextAnimation, which gives every letter a growth, a direction and a
 * colour step, without painting anything. Growth runs back and forth between 0 and the maximum
 * step, so it repeats after twice that maximum; the colour walk has the same period but moves on
 * by the number of letters at each tick. The tests set up an object through animation(), move it
 * with tick() or advance(), and read it back letter by letter. Changing the maximum, the style or
 * the letter count restarts the shape, while a new step only changes the ticks to come.
 */
#include "AnimationLetters.h"
#include "textanimator/TextAnimation.h"

#include <QtTest>

using Growths = QList<int>;

namespace {

TextAnimation animation(TextAnimation::Style style, int letters, int maxStep, int step)
{
    TextAnimation a;
    a.setStyle(style);
    a.setMaxStep(maxStep);
    a.setStep(step);
    a.setLetterCount(letters);
    return a;
}

} // namespace

class TestTextAnimation : public QObject
{
    Q_OBJECT

private slots:
    void windStartsWithAnEvenRamp_data();
    void windStartsWithAnEvenRamp();
    void lettersBounceAtBothEnds_data();
    void lettersBounceAtBothEnds();
    void windTravelsInReadingOrder();
    void advanceIsManyTicks_data();
    void advanceIsManyTicks();
    void colorWalksBackAndForth_data();
    void colorWalksBackAndForth();
    void blend_data();
    void blend();
    void settingsRestartTheShape();
    void stepTakesEffectOnTheNextTick();
};

void TestTextAnimation::windStartsWithAnEvenRamp_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("maxStep");
    QTest::addColumn<Growths>("growth");
    QTest::addColumn<QList<bool>>("growing");

    // Letter i starts at i * maxStep / (letters - 1), rounded: the second of seven is at 20 / 6 =
    // 3.33, so 3, and the third at 6.67, so 7. Only the first is on its way up.
    QTest::newRow("Quendro") << 7 << 20 << Growths{0, 3, 7, 10, 13, 17, 20}
                             << QList<bool>{true, false, false, false, false, false, false};
    QTest::newRow("two letters") << 2 << 20 << Growths{0, 20} << QList<bool>{true, false};
    QTest::newRow("one letter") << 1 << 20 << Growths{0} << QList<bool>{true};
    // Halves round up: 1 * 2 / 4 is 0.5 and becomes 1, 3 * 2 / 4 is 1.5 and becomes 2.
    QTest::newRow("more letters than points")
        << 5 << 2 << Growths{0, 1, 1, 2, 2} << QList<bool>{true, false, false, false, false};
    QTest::newRow("no swell") << 3 << 0 << Growths{0, 0, 0} << QList<bool>{false, false, false};
    QTest::newRow("no letters") << 0 << 20 << Growths{} << QList<bool>{};
}

void TestTextAnimation::windStartsWithAnEvenRamp()
{
    QFETCH(int, letters);
    QFETCH(int, maxStep);
    QFETCH(Growths, growth);
    QFETCH(QList<bool>, growing);

    const TextAnimation a = animation(TextAnimation::Style::Wind, letters, maxStep, 2);
    QCOMPARE(growths(a), growth);
    QCOMPARE(directions(a), growing);
    // value(0) gives 0 for an empty list, so the row without letters passes too.
    QCOMPARE(colorSteps(a).value(0), 0);
}

void TestTextAnimation::lettersBounceAtBothEnds_data()
{
    QTest::addColumn<int>("maxStep");
    QTest::addColumn<int>("step");
    QTest::addColumn<Growths>("growth"); // tick by tick from the start
    QTest::addColumn<QList<bool>>("growing");

    QTest::newRow("20 by 2, turns at the top and the bottom")
        << 20 << 2
        << Growths{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 2}
        << QList<bool>{true,  true,  true,  true,  true,  true,  true,  true,  true,  true, false,
                       false, false, false, false, false, false, false, false, false, true, true};
    // From 4 the next tick would reach 6, one past the top, and comes back to 4, now shrinking.
    QTest::newRow("a step that overshoots reflects off the top")
        << 5 << 2 << Growths{0, 2, 4, 4, 2, 0, 2}
        << QList<bool>{true, true, true, false, false, true, true};
    // A round is 6 long. The ticks stand at 0, 4, 8, 12 and 16, which leave 0, 4, 2, 0 and 4
    // within it; a 4 is one past the top and shows as 2, shrinking.
    QTest::newRow("a step larger than the swell")
        << 3 << 4 << Growths{0, 2, 2, 0, 2} << QList<bool>{true, false, true, true, false};
    QTest::newRow("a step of nothing")
        << 20 << 0 << Growths{0, 0, 0} << QList<bool>{true, true, true};
}

void TestTextAnimation::lettersBounceAtBothEnds()
{
    QFETCH(int, maxStep);
    QFETCH(int, step);
    QFETCH(Growths, growth);
    QFETCH(QList<bool>, growing);

    TextAnimation a = animation(TextAnimation::Style::Pulse, 1, maxStep, step);
    for (qsizetype tick = 0; tick < growth.size(); ++tick) {
        QVERIFY2(a.growth(0) == growth.at(tick) && a.growing(0) == growing.at(tick),
                 qPrintable(QStringLiteral("tick %1: growth %2 (%3), expected %4 (%5)")
                                .arg(tick)
                                .arg(a.growth(0))
                                .arg(a.growing(0) ? "growing" : "shrinking")
                                .arg(growth.at(tick))
                                .arg(growing.at(tick) ? "growing" : "shrinking")));
        a.tick();
    }
}

// The largest letter moves one place to the right every few ticks and, when
// it has left the caption, comes back in from the left.
void TestTextAnimation::windTravelsInReadingOrder()
{
    TextAnimation a = animation(TextAnimation::Style::Wind, 7, 20, 2);
    // Index of the largest letter; max_element() gives the leftmost on a tie.
    const auto largest = [&a] {
        const Growths g = growths(a);
        return int(std::max_element(g.begin(), g.end()) - g.begin());
    };
    QCOMPARE(largest(), 6);
    // Ten ticks take the first letter from 0 to 20 and the eleventh brings it back to 18, while
    // the second, which first had to go down from 3, is now the largest at 19.
    a.advance(11);
    QCOMPARE(growths(a), (Growths{18, 19, 15, 12, 9, 5, 2}));
    QCOMPARE(largest(), 1);
    int previous = largest();
    // Nine more make twenty ticks of 2, a full round of 40, so the largest is the last letter
    // again. On the way the index may stay put but not fall.
    for (int tick = 0; tick < 9; ++tick) {
        a.tick();
        QVERIFY(largest() >= previous);
        previous = largest();
    }
    QCOMPARE(previous, 6);
}

void TestTextAnimation::advanceIsManyTicks_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("maxStep");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("ticks");

    const int wind = int(TextAnimation::Style::Wind);
    const int pulse = int(TextAnimation::Style::Pulse);
    QTest::newRow("none") << wind << 20 << 2 << 0;
    QTest::newRow("one") << wind << 20 << 2 << 1;
    QTest::newRow("across a bounce") << wind << 20 << 2 << 13;
    // 857 ticks of 2 are 1714 points, 42 rounds of 40 and 34 over, so the first letter ends at 40
    // - 34 = 6, shrinking.
    QTest::newRow("a minute") << wind << 20 << 2 << 857;
    QTest::newRow("odd step") << pulse << 20 << 3 << 101;
    // The step is longer than the way from bottom to top: the first tick already takes the first
    // letter to 14 - 9 = 5, shrinking.
    QTest::newRow("step past the top") << wind << 7 << 9 << 55;
}

void TestTextAnimation::advanceIsManyTicks()
{
    QFETCH(int, style);
    QFETCH(int, maxStep);
    QFETCH(int, step);
    QFETCH(int, ticks);

    TextAnimation stepped = animation(TextAnimation::Style(style), 7, maxStep, step);
    TextAnimation jumped = stepped;
    for (int tick = 0; tick < ticks; ++tick)
        stepped.tick();
    jumped.advance(ticks);
    QCOMPARE(growths(jumped), growths(stepped));
    QCOMPARE(directions(jumped), directions(stepped));
    QCOMPARE(colorSteps(jumped), colorSteps(stepped));
}

void TestTextAnimation::colorWalksBackAndForth_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<int>>("steps"); // of the 20 from start to stop, letter by letter

    // Seven letters drawn a tick: the walk goes on seven steps a tick.
    QTest::newRow("start") << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("one tick") << 1 << QList<int>{7, 8, 9, 10, 11, 12, 13};
    QTest::newRow("reaches the stop colour") << 2 << QList<int>{14, 15, 16, 17, 18, 19, 20};
    // Position 21 of the walk folds back to 40 - 21 = 19.
    QTest::newRow("turns back") << 3 << QList<int>{19, 18, 17, 16, 15, 14, 13};
    // Positions 35 to 41: 35 folds to 5, 40 to 0, and 41 is on its way up again at 1.
    QTest::newRow("back at the start within a caption") << 5 << QList<int>{5, 4, 3, 2, 1, 0, 1};
    // 40 ticks of 7 are 280 steps, seven whole rounds of 40.
    QTest::newRow("a whole round") << 40 << QList<int>{0, 1, 2, 3, 4, 5, 6};
}

void TestTextAnimation::colorWalksBackAndForth()
{
    QFETCH(int, ticks);
    QFETCH(QList<int>, steps);

    TextAnimation a = animation(TextAnimation::Style::Wind, 7, 20, 2);
    a.advance(ticks);
    QCOMPARE(colorSteps(a), steps);
    const QColor blue(Qt::blue), red(Qt::red);
    QCOMPARE(a.color(0, blue, red), TextAnimation::blend(blue, red, steps.at(0), 20));
}

void TestTextAnimation::blend_data()
{
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QColor>("expected");

    const QColor blue(0, 0, 255), red(255, 0, 0);
    QTest::newRow("start") << blue << red << 0 << 20 << blue;
    QTest::newRow("stop") << blue << red << 20 << 20 << red;
    // Both channels come to 127.5 and round up.
    QTest::newRow("halfway rounds") << blue << red << 10 << 20 << QColor(128, 0, 128);
    QTest::newRow("a quarter") << blue << red << 5 << 20 << QColor(64, 0, 191);
    QTest::newRow("past the stop stays at it") << blue << red << 25 << 20 << red;
    // With no steps there is no fraction to take, and the start colour stays.
    QTest::newRow("no steps") << blue << red << 3 << 0 << blue;
    QTest::newRow("green channel")
        << QColor(0, 0, 0) << QColor(0, 200, 0) << 1 << 4 << QColor(0, 50, 0);
}

void TestTextAnimation::blend()
{
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    QFETCH(int, step);
    QFETCH(int, steps);
    QFETCH(QColor, expected);

    QCOMPARE(TextAnimation::blend(from, to, step, steps), expected);
}

void TestTextAnimation::settingsRestartTheShape()
{
    TextAnimation a = animation(TextAnimation::Style::Wind, 7, 20, 2);
    a.advance(5);
    // The ramp is rebuilt for the new maximum, 12 / 6 = 2 points a letter, and the colour walk
    // goes back to 0 as well.
    a.setMaxStep(12);
    QCOMPARE(growths(a), (Growths{0, 2, 4, 6, 8, 10, 12}));
    QCOMPARE(colorSteps(a), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    a.advance(5);
    a.setStyle(TextAnimation::Style::Pulse);
    QCOMPARE(growths(a), (Growths{0, 0, 0, 0, 0, 0, 0}));
    a.setLetterCount(3);
    QCOMPARE(growths(a), (Growths{0, 0, 0}));
}

void TestTextAnimation::stepTakesEffectOnTheNextTick()
{
    TextAnimation a = animation(TextAnimation::Style::Pulse, 1, 20, 2);
    a.advance(3);
    a.setStep(5);
    // Still the 6 from three ticks of 2; the next tick adds 5.
    QCOMPARE(a.growth(0), 6);
    a.tick();
    QCOMPARE(a.growth(0), 11);
}

QTEST_APPLESS_MAIN(TestTextAnimation)
#include "tst_textanimation.moc"
