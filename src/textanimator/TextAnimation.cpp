#include "TextAnimation.h"

#include <cmath>

namespace {

// Where a phase of a there-and-back cycle of `top` steps stands: rising from
// 0 to top over the first half, falling back over the second.
int bounce(int phase, int top)
{
    return phase <= top ? phase : 2 * top - phase;
}

// `phase` moved on by `ticks` times `stride`, within a cycle of `period`.
int moved(int phase, qint64 ticks, int stride, int period)
{
    if (period <= 0)
        return 0;
    const qint64 turns = (ticks % period) * (stride % period);
    return int((phase + turns) % period);
}

} // namespace

void TextAnimation::setLetterCount(int count)
{
    m_phases.assign(std::size_t(qMax(0, count)), 0);
    restart();
}

void TextAnimation::setMaxStep(int maxStep)
{
    m_maxStep = qMax(0, maxStep);
    restart();
}

void TextAnimation::setStyle(Style style)
{
    m_style = style;
    restart();
}

void TextAnimation::setStep(int step)
{
    m_step = qMax(0, step);
}

void TextAnimation::restart()
{
    m_colorPhase = 0;
    const int count = letterCount();
    for (int letter = 0; letter < count; ++letter) {
        int phase = 0;
        if (m_style == Style::Wind && count > 1 && letter > 0) {
            // Evenly spaced growth, rounded to the nearest point; a shrinking
            // letter sits on the falling half of its cycle.
            const int growth = (2 * letter * m_maxStep + count - 1) / (2 * (count - 1));
            phase = swellPeriod() > 0 ? (swellPeriod() - growth) % swellPeriod() : 0;
        }
        m_phases[std::size_t(letter)] = phase;
    }
}

void TextAnimation::advance(qint64 ticks)
{
    if (ticks <= 0)
        return;
    for (int& phase : m_phases)
        phase = moved(phase, ticks, m_step, swellPeriod());
    m_colorPhase = moved(m_colorPhase, ticks, letterCount(), colorPeriod());
}

int TextAnimation::growth(int letter) const
{
    return bounce(m_phases.at(std::size_t(letter)), m_maxStep);
}

bool TextAnimation::growing(int letter) const
{
    return m_phases.at(std::size_t(letter)) < m_maxStep;
}

int TextAnimation::colorStep(int letter) const
{
    return bounce(moved(m_colorPhase, 1, letter, colorPeriod()), colorSteps());
}

QColor TextAnimation::color(int letter, const QColor& start, const QColor& stop) const
{
    return blend(start, stop, colorStep(letter), colorSteps());
}

QColor TextAnimation::blend(const QColor& from, const QColor& to, int step, int steps)
{
    if (steps <= 0)
        return from;
    const double t = double(qBound(0, step, steps)) / steps;
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}
