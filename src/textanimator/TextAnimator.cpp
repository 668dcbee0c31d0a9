#include "TextAnimator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTimerEvent>

#include <cmath>
#include <vector>

namespace {

// The caption's letters as the reader sees them: an accented letter or a
// surrogate pair is one letter.
QStringList lettersOf(const QString& text)
{
    QStringList letters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() > 0) {
        letters.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return letters;
}

} // namespace

TTextAnimator::TTextAnimator(QWidget* parent) : QWidget(parent)
{
    setFont(QFont(QStringLiteral("Times New Roman"), 10, QFont::Bold));
    restartAnimation();
}

void TTextAnimator::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_letters = lettersOf(caption);
    m_animation.setLetterCount(int(m_letters.size()));
    restartAnimation();
    fitToCaption();
    update();
}

void TTextAnimator::setColorStart(const QColor& color)
{
    m_colorStart = color;
    update();
}

void TTextAnimator::setColorStop(const QColor& color)
{
    m_colorStop = color;
    update();
}

void TTextAnimator::setColorAnimation(bool on)
{
    m_colorAnimation = on;
    update();
}

void TTextAnimator::setMaxStep(int points)
{
    m_animation.setMaxStep(points);
    restartAnimation();
    fitToCaption();
    update();
}

void TTextAnimator::setStep(int points)
{
    m_animation.setStep(points);
}

void TTextAnimator::setAnimationStyle(TAnimationStyle style)
{
    m_style = style;
    m_animation.setStyle(style == taPulse ? TextAnimation::Style::Pulse
                                          : TextAnimation::Style::Wind);
    restartAnimation();
    update();
}

void TTextAnimator::setDelay(int milliseconds)
{
    if (m_active)
        catchUp(0);
    m_delay = qMax(0, milliseconds);
    restartClock();
    // A running timer goes on at its old interval unless started again.
    m_timer.stop();
    updateTimer();
}

void TTextAnimator::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TTextAnimator::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TTextAnimator::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToCaption();
}

void TTextAnimator::setActive(bool on)
{
    if (on == m_active)
        return;
    if (m_active)
        catchUp(0);
    m_active = on;
    // The phase goes on from where it stopped.
    restartClock();
    updateTimer();
}

void TTextAnimator::advance(qint64 ticks)
{
    if (ticks <= 0)
        return;
    m_animation.advance(ticks);
    update();
}

void TTextAnimator::restartAnimation()
{
    m_animation.restart();
    restartClock();
}

void TTextAnimator::restartClock()
{
    m_clock.start();
    m_ticks = 0;
}

// Takes the ticks the clock says are due, and at least `atLeast` of them: a
// timer that fires a little early still moves the animation on.
void TTextAnimator::catchUp(qint64 atLeast)
{
    if (!m_active || m_delay <= 0)
        return;
    const qint64 due = qMax(m_ticks + atLeast, m_clock.elapsed() / m_delay);
    advance(due - m_ticks);
    m_ticks = qMax(m_ticks, due);
}

void TTextAnimator::updateTimer()
{
    if (m_active && m_shown && m_delay > 0) {
        if (!m_timer.isActive())
            m_timer.start(m_delay, Qt::PreciseTimer, this);
    } else {
        m_timer.stop();
    }
}

void TTextAnimator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitToCaption();
    m_shown = true;
    catchUp(0);
    m_timer.stop();
    updateTimer();
}

void TTextAnimator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    updateTimer();
}

void TTextAnimator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    catchUp(1);
}

QFont TTextAnimator::letterFont(int growth) const
{
    QFont grown = font();
    // Each size is one font engine, not two: without merging Qt keeps no
    // fall-back engine beside it. A full swell is maxStep() + 1 sizes, and twice
    // as many engines outgrow Qt's font cache, which then wakes the program
    // every 10 s to trim itself long after the box has been closed. The
    // caption's letters are all in the face itself.
    grown.setStyleStrategy(QFont::StyleStrategy(grown.styleStrategy() | QFont::NoFontMerging));
    if (grown.pointSizeF() > 0)
        grown.setPointSizeF(grown.pointSizeF() + growth);
    else
        grown.setPixelSize(grown.pixelSize() + int(std::lround(growth * logicalDpiY() / 72.0)));
    return grown;
}

QColor TTextAnimator::letterColor(int letter) const
{
    if (!m_colorAnimation)
        return palette().color(foregroundRole());
    return m_animation.color(letter, m_colorStart, m_colorStop);
}

// As wide as the letters together and as tall as one letter, all at one point
// less than their largest size: the width a wave of swollen letters needs.
QSize TTextAnimator::sizeHint() const
{
    const QFontMetricsF metrics(letterFont(qMax(0, maxStep() - 1)));
    qreal width = 0;
    for (const QString& letter : m_letters)
        width += metrics.horizontalAdvance(letter);
    return {int(std::ceil(width)), int(std::ceil(metrics.height()))};
}

void TTextAnimator::fitToCaption()
{
    // Inside a window that is not showing, the fit waits until the caption
    // is shown: measuring the swollen letters loads their font, which need
    // not slow down the program's start while the window stays hidden.
    if (!m_autoSize || (parentWidget() && !isVisible()))
        return;
    resize(sizeHint());
}

bool TTextAnimator::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitToCaption();
    return result;
}

void TTextAnimator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().brush(backgroundRole()));

    const int count = int(m_letters.size());
    std::vector<QFont> fonts;
    std::vector<qreal> advances;
    fonts.reserve(std::size_t(count));
    advances.reserve(std::size_t(count));
    qreal total = 0;
    for (int letter = 0; letter < count; ++letter) {
        fonts.push_back(letterFont(m_animation.growth(letter)));
        advances.push_back(QFontMetricsF(fonts.back()).horizontalAdvance(m_letters.at(letter)));
        total += advances.back();
    }

    qreal x = (width() - total) / 2;
    if (m_alignment & Qt::AlignLeft)
        x = 0;
    else if (m_alignment & Qt::AlignRight)
        x = width() - total;

    // Each letter sits in the middle of the height (or at its top or bottom),
    // so a swelling letter grows both ways.
    for (int letter = 0; letter < count; ++letter) {
        const QFont& letterFace = fonts[std::size_t(letter)];
        const QFontMetricsF metrics(letterFace);
        qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        if (m_alignment & Qt::AlignTop)
            baseline = metrics.ascent();
        else if (m_alignment & Qt::AlignBottom)
            baseline = height() - metrics.descent();
        painter.setFont(letterFace);
        painter.setPen(letterColor(letter));
        painter.drawText(QPointF(x, baseline), m_letters.at(letter));
        x += advances[std::size_t(letter)];
    }
}
