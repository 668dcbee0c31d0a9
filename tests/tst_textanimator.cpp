/*
 * Checks the animated caption widget in two ways. The painting tests build one through
 * stillCaption(), inactive so that time does not move it, step it by hand with advance() where
 * needed and measure what it paints into an image. The timing tests put one in a window through
 * captionOn() and let the event loop run it, most of them with an EventSpy that counts timer
 * events or collects paint regions. QTRY_VERIFY keeps events flowing while it waits, so a wait on
 * a clock gives unwanted ticks the chance to show up.
 */
#include "AnimationLetters.h"
#include "Pixels.h"
#include "TestMain.h"
#include "textanimator/TextAnimator.h"

#include <QLabel>
#include <QPaintEvent>
#include <QtTest>

#include <memory>

namespace {

// The caption on its own, standing still, in letters whose pixels take
// exactly the colours they are drawn in.
std::unique_ptr<TTextAnimator> stillCaption(const QString& caption,
                                            TTextAnimator::TAnimationStyle style, int maxStep)
{
    auto animator = std::make_unique<TTextAnimator>();
    // Stopped first, so that time plays no part and advance() alone moves the letters.
    animator->setActive(false);
    QFont face = animator->font();
    face.setStyleStrategy(QFont::NoAntialias);
    animator->setFont(face);
    animator->setAnimationStyle(style);
    animator->setMaxStep(maxStep);
    animator->setCaption(caption);
    animator->setColorStart(Qt::blue);
    return animator;
}

// The caption "Quendro" on a window, running: one tick every delay ms.
TTextAnimator* captionOn(QWidget& window, int delay)
{
    auto* animator = new TTextAnimator(&window);
    animator->setCaption(QStringLiteral("Quendro"));
    animator->setDelay(delay);
    return animator;
}

// Counts an object's timer events and records the areas it is asked to paint.
class EventSpy : public QObject
{
public:
    // Qt drops the filter when either object is destroyed, so the spy may go before the widget it
    // watches.
    explicit EventSpy(QObject* watched) { watched->installEventFilter(this); }

    int timers = 0;
    QList<QRegion> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++timers;
        else if (event->type() == QEvent::Paint)
            paints.append(static_cast<QPaintEvent*>(event)->region());
        // Nothing is swallowed: the watched object must still get its ticks and paints to behave
        // as usual.
        return false;
    }
};

} // namespace

class TestTextAnimator : public QObject
{
    Q_OBJECT

private slots:
    void lettersSwell_data();
    void lettersSwell();
    void windRampShows();
    void eachLetterInItsColor_data();
    void eachLetterInItsColor();
    void withoutColorAnimationInTheTextColor();
    void transparent_data();
    void transparent();
    void alignment_data();
    void alignment();
    void sizedForItsLargestLettersButOnePoint_data();
    void sizedForItsLargestLettersButOnePoint();
    void hiddenItWaitsThenCatchesUpOnShowing();
    void inactiveStandsStill();
    void newDelayTakesOverWhileRunning();
    void aTickRepaintsOnlyTheCaption();
};

void TestTextAnimator::lettersSwell_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("growth");

    // Two points a tick.
    QTest::newRow("halfway") << 5 << 10;
    QTest::newRow("largest") << 10 << 20;
    QTest::newRow("back to the smallest") << 20 << 0;
}

// A letter's ink grows with its size: at 10 + growth points it stands
// (10 + growth) / 10 times as tall as at 10 points.
void TestTextAnimator::lettersSwell()
{
    QFETCH(int, ticks);
    QFETCH(int, growth);

    auto animator = stillCaption(QStringLiteral("H"), TTextAnimator::taPulse, 20);
    const QRect smallest = boundsOf(paintedAlone(*animator), inked);
    QVERIFY(!smallest.isEmpty());
    animator->advance(ticks);
    QCOMPARE(animator->animation().growth(0), growth);
    const QRect grown = boundsOf(paintedAlone(*animator), inked);
    const double expected = smallest.height() * (10.0 + growth) / 10.0;
    // Hinting and whole pixels make the height uneven: with 10 px at the smallest, halfway expects
    // 20 and accepts up to 3.4 px either way.
    QVERIFY2(
        qAbs(grown.height() - expected) <= expected * 0.12 + 1,
        qPrintable(
            QStringLiteral("%1 px tall, expected about %2").arg(grown.height()).arg(expected)));
    QVERIFY(qAbs(grown.center().y() - animator->height() / 2) <= grown.height() / 2);
}

// Before the first tick the letters rise from the first to the last.
void TestTextAnimator::windRampShows()
{
    auto animator = stillCaption(QStringLiteral("HHHHHHH"), TTextAnimator::taWind, 20);
    const QImage image = paintedAlone(*animator);
    const int fifth = image.width() / 5;
    const QRect first = boundsOf(image, inked, QRect(0, 0, fifth, image.height()));
    const QRect last =
        boundsOf(image, inked, QRect(image.width() - fifth, 0, fifth, image.height()));
    QVERIFY(!first.isEmpty() && !last.isEmpty());
    // The last letter is drawn at 30 points and the first at 10, three times the size; asking for
    // twice leaves room for rounding.
    QVERIFY2(last.height() > 2 * first.height(),
             qPrintable(QStringLiteral("first letter %1 px, last %2 px tall")
                            .arg(first.height())
                            .arg(last.height())));
}

void TestTextAnimator::eachLetterInItsColor_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    // Two steps from blue to red; two letters take two steps a tick.
    const QColor blue(0, 0, 255), purple(128, 0, 128), red(255, 0, 0);
    // The walk over two steps is 0, 1, 2, 1 and round again: the first tick starts at position 2
    // and gives 2 and 1, the second starts at 4, which is 0 again.
    QTest::newRow("start") << 0 << blue << purple;
    QTest::newRow("one tick") << 1 << red << purple;
    QTest::newRow("two ticks") << 2 << blue << purple;
}

void TestTextAnimator::eachLetterInItsColor()
{
    QFETCH(int, ticks);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    // The maximum step of 2 also makes the colour walk two steps long. Pulse keeps both letters
    // the same size, so the middle of the image falls between them.
    auto animator = stillCaption(QStringLiteral("HH"), TTextAnimator::taPulse, 2);
    animator->setColorStop(Qt::red);
    animator->advance(ticks);
    const QImage image = paintedAlone(*animator);
    const QRect leftHalf(0, 0, image.width() / 2, image.height());
    const QRect rightHalf(image.width() / 2, 0, image.width() - image.width() / 2, image.height());
    const QRect allInk = boundsOf(image, inked);
    // If the box of the expected colour is as large as the box of all ink, no other colour reaches
    // further out in that half.
    QCOMPARE(boundsOf(image, exactly(left), leftHalf), boundsOf(image, inked, leftHalf));
    QCOMPARE(boundsOf(image, exactly(right), rightHalf), boundsOf(image, inked, rightHalf));
    // Two empty boxes would compare equal above, so both halves must hold ink.
    QVERIFY(allInk.intersects(leftHalf) && allInk.intersects(rightHalf));
}

void TestTextAnimator::withoutColorAnimationInTheTextColor()
{
    auto animator = stillCaption(QStringLiteral("Quendro"), TTextAnimator::taWind, 20);
    // The start colour is still the blue from stillCaption(), so green ink shows that the palette
    // is used.
    animator->setColorAnimation(false);
    QPalette palette = animator->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    animator->setPalette(palette);
    const QImage image = paintedAlone(*animator);
    const QRect ink = boundsOf(image, inked);
    QVERIFY(!ink.isEmpty());
    QCOMPARE(boundsOf(image, exactly(QColor(0, 128, 0))), ink);
}

void TestTextAnimator::transparent_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("transparent") << true;
    QTest::newRow("opaque") << false;
}

// Around the letters: what lies behind, or the window's colour.
void TestTextAnimator::transparent()
{
    QFETCH(bool, transparent);

    auto animator = stillCaption(QStringLiteral("Quendro"), TTextAnimator::taWind, 20);
    animator->setTransparent(transparent);
    QPalette palette = animator->palette();
    palette.setColor(QPalette::Window, QColor(200, 210, 220));
    animator->setPalette(palette);
    const QImage image = paintedAlone(*animator);
    // The letters stand around the middle of the height and the first is the smallest, so this
    // corner is background. With all four channels 0, nothing was painted there.
    const QRgb corner = image.pixel(0, image.height() - 1);
    QCOMPARE(corner, transparent ? qRgba(0, 0, 0, 0) : qRgb(200, 210, 220));
}

void TestTextAnimator::alignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("side");

    QTest::newRow("centred") << int(Qt::AlignCenter) << "both";
    QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter) << "left";
    QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter) << "right";
}

void TestTextAnimator::alignment()
{
    QFETCH(int, alignment);
    QFETCH(QString, side);

    auto animator = stillCaption(QStringLiteral("HHH"), TTextAnimator::taPulse, 20);
    // With automatic sizing on, the widget could go back to its own size and leave no free width
    // to align in.
    animator->setAutoSize(false);
    animator->resize(animator->sizeHint() + QSize(200, 0));
    animator->setAlignment(Qt::Alignment(alignment));
    const QImage image = paintedAlone(*animator);
    const QRect ink = boundsOf(image, inked);
    const int left = ink.left();
    // QRect::right() is the last column inside, so ink ending in column 299 of a 300 px image
    // leaves a gap of 0.
    const int right = image.width() - 1 - ink.right();
    const QString gaps = QStringLiteral("left %1, right %2").arg(left).arg(right);
    // A glyph's side bearings leave a few pixels either side of its ink.
    const int slack = 4;
    // The letters are at their smallest while the width was made for larger ones, so the free side
    // is wider than the 200 px added.
    if (side == QLatin1String("both"))
        QVERIFY2(qAbs(left - right) <= slack, qPrintable(gaps));
    else if (side == QLatin1String("left"))
        QVERIFY2(left <= slack && right > 200, qPrintable(gaps));
    else
        QVERIFY2(right <= slack && left > 200, qPrintable(gaps));
}

void TestTextAnimator::sizedForItsLargestLettersButOnePoint_data()
{
    QTest::addColumn<int>("maxStep");
    QTest::addColumn<int>("points");

    // The smallest size is 10 points: 10 + 20 - 1 = 29, and 10 + 1 - 1 = 10. Without swell nothing
    // is taken off.
    QTest::newRow("20 points of swell") << 20 << 29;
    QTest::newRow("one point") << 1 << 10;
    QTest::newRow("none") << 0 << 10;
}

void TestTextAnimator::sizedForItsLargestLettersButOnePoint()
{
    QFETCH(int, maxStep);
    QFETCH(int, points);

    auto animator = stillCaption(QStringLiteral("Quendro"), TTextAnimator::taWind, maxStep);
    QFont face = animator->font();
    face.setPointSize(points);
    const QFontMetricsF metrics(face);
    QCOMPARE(animator->height(), qCeil(metrics.height()));
    // Advances are added letter by letter, so kerning between pairs does not count, and the sum is
    // rounded up once.
    qreal letters = 0;
    for (const QChar letter : QStringLiteral("Quendro"))
        letters += metrics.horizontalAdvance(letter);
    QCOMPARE(animator->width(), qCeil(letters));
}

// The animation keeps time from its creation, but wakes nobody while hidden.
void TestTextAnimator::hiddenItWaitsThenCatchesUpOnShowing()
{
    const int delay = 20;
    // The creation lies between the starts of two clocks, which give an upper and a lower bound
    // for the animation's age.
    QElapsedTimer sinceBefore;
    sinceBefore.start();
    QWidget window;
    auto* animator = captionOn(window, delay);
    QElapsedTimer sinceAfter;
    sinceAfter.start();
    EventSpy spy(animator);
    const TextAnimation start = animator->animation();

    QTRY_VERIFY(sinceAfter.elapsed() >= 10 * delay);
    QCOMPARE(spy.timers, 0);
    QCOMPARE(growths(animator->animation()), growths(start));

    // The later clock read before show() gives the fewest ticks, the earlier clock read after it
    // the most. With 205 ms and 223 ms at 20 ms a tick these are 10 and 11, and the loop accepts
    // either.
    const qint64 fewest = sinceAfter.elapsed() / delay;
    window.show();
    const qint64 most = sinceBefore.elapsed() / delay;
    TextAnimation expected = start;
    expected.advance(fewest);
    bool found = false;
    for (qint64 ticks = fewest; ticks <= most && !found; ++ticks, expected.tick())
        found = growths(expected) == growths(animator->animation()) &&
                colorSteps(expected) == colorSteps(animator->animation());
    QVERIFY2(found, qPrintable(QStringLiteral("not %1 to %2 ticks on").arg(fewest).arg(most)));

    QTRY_VERIFY(spy.timers >= 3);
    window.hide();
    spy.timers = 0;
    const qint64 hiddenAt = sinceAfter.elapsed();
    QTRY_VERIFY(sinceAfter.elapsed() >= hiddenAt + 5 * delay);
    QCOMPARE(spy.timers, 0);
}

void TestTextAnimator::inactiveStandsStill()
{
    const int delay = 20;
    QWidget window;
    auto* animator = captionOn(window, delay);
    animator->setActive(false);
    window.show();
    // The window is visible here, so only the inactive state can hold the animation back.
    const QList<int> still = growths(animator->animation());
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(clock.elapsed() >= 5 * delay);
    QCOMPARE(growths(animator->animation()), still);

    animator->setActive(true);
    QTRY_VERIFY(growths(animator->animation()) != still);
}

void TestTextAnimator::newDelayTakesOverWhileRunning()
{
    const int delay = 20;
    QWidget window;
    auto* animator = captionOn(window, delay);
    window.show();
    EventSpy spy(animator);
    // Two ticks show that the timer is running before its delay is changed.
    QTRY_VERIFY(spy.timers >= 2);

    // Slower: no tick falls due for a minute.
    animator->setDelay(60000);
    spy.timers = 0;
    const QList<int> still = growths(animator->animation());
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(clock.elapsed() >= 10 * delay);
    QCOMPARE(spy.timers, 0);
    QCOMPARE(growths(animator->animation()), still);

    // And faster again.
    animator->setDelay(delay);
    // The minute-long wait must be cut short for this to pass, since QTRY_VERIFY gives up after
    // five seconds by default.
    QTRY_VERIFY(spy.timers >= 2);
    QVERIFY(growths(animator->animation()) != still);
}

void TestTextAnimator::aTickRepaintsOnlyTheCaption()
{
    QWidget window;
    window.resize(400, 200);
    auto* neighbour = new QLabel(QStringLiteral("altro"), &window);
    neighbour->setGeometry(300, 150, 80, 20);
    auto* animator = captionOn(window, 20);
    animator->move(20, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!animator->visibleRegion().isEmpty());

    // Installed once the window is up, to keep the first painting of the whole window out of the
    // records.
    EventSpy windowSpy(&window);
    EventSpy neighbourSpy(neighbour);
    EventSpy animatorSpy(animator);
    QTRY_VERIFY(animatorSpy.paints.size() >= 3);
    QCOMPARE(neighbourSpy.paints.size(), 0);
    // geometry() is in the window's coordinates, as are the regions recorded from its paint
    // events, so the two can be compared directly.
    for (const QRegion& region : std::as_const(windowSpy.paints))
        QVERIFY(QRegion(animator->geometry()).contains(region.boundingRect()));
}

QUENDRO_TEST_MAIN(TestTextAnimator)
#include "tst_textanimator.moc"
