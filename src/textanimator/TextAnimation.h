#pragma once

#include <QColor>
#include <QtGlobal>

#include <vector>

// The state of a caption whose letters swell and shrink in turn while their
// colour walks back and forth between two colours; it knows nothing of
// widgets, so whoever paints the caption asks it for each letter's growth and
// colour.
//
// Each letter grows by step() points a tick up to maxStep() points above the
// font's size, then shrinks back to the font's size, and so on, bouncing at
// both ends. Its place in that cycle is kept as one phase (0 up to twice
// maxStep()), so a bounce that falls between two steps reflects off the end
// exactly and any number of ticks can be taken at once.
//
// The colour walks over as many steps as a letter swells, from the start
// colour to the stop colour and back; each letter drawn takes one step, and
// the next tick goes on where the last letter left it.
class TextAnimation
{
public:
    enum class Style {
        // The letters start with their growth rising evenly from the first
        // letter to the last, the first about to grow and the others about to
        // shrink, so the swell travels along the caption in reading order.
        Wind,
        // All letters swell and shrink together.
        Pulse,
    };

    TextAnimation() = default;

    // Each of these puts the letters back to the style's starting shape and
    // the colour walk back to the start colour.
    void setLetterCount(int count);
    void setMaxStep(int maxStep);
    void setStyle(Style style);
    void restart();

    // Takes effect from the next tick.
    void setStep(int step);

    int letterCount() const { return int(m_phases.size()); }
    int maxStep() const { return m_maxStep; }
    int step() const { return m_step; }
    Style style() const { return m_style; }

    void tick() { advance(1); }
    // The same as that many ticks one after the other.
    void advance(qint64 ticks);

    // Points above the font's size, from 0 to maxStep().
    int growth(int letter) const;
    // Whether the letter grows on the next tick (else it shrinks).
    bool growing(int letter) const;

    // How far along the walk the letter's colour is: 0 is the start colour,
    // colorSteps() the stop colour.
    int colorStep(int letter) const;
    int colorSteps() const { return qMax(1, m_maxStep); }
    QColor color(int letter, const QColor& start, const QColor& stop) const;

    // The colour `step` steps of `steps` along the straight line from one
    // colour to the other.
    static QColor blend(const QColor& from, const QColor& to, int step, int steps);

private:
    int swellPeriod() const { return 2 * m_maxStep; }
    int colorPeriod() const { return 2 * colorSteps(); }

    std::vector<int> m_phases;
    int m_colorPhase = 0;
    int m_maxStep = 20;
    int m_step = 2;
    Style m_style = Style::Wind;
};
