#pragma once

#include "TextAnimation.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

// A caption whose letters swell and shrink in a travelling wave while their
// colour runs back and forth between two colours, one tick every delay()
// milliseconds for as long as it is active().
//
// The animation's phase follows the clock from the moment the caption is
// created, shown or not; but while it is hidden no timer runs: on showing,
// the phase catches up with the ticks that fell due meanwhile.
class TTextAnimator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor colorStart READ colorStart WRITE setColorStart)
    Q_PROPERTY(QColor colorStop READ colorStop WRITE setColorStop)
    Q_PROPERTY(bool colorAnimation READ colorAnimation WRITE setColorAnimation)
    Q_PROPERTY(int maxStep READ maxStep WRITE setMaxStep)
    Q_PROPERTY(int step READ step WRITE setStep)
    Q_PROPERTY(TAnimationStyle animationStyle READ animationStyle WRITE setAnimationStyle)
    Q_PROPERTY(int delay READ delay WRITE setDelay)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool active READ active WRITE setActive)

public:
    enum TAnimationStyle { taWind, taPulse };
    Q_ENUM(TAnimationStyle)

    // Starts active, in Times New Roman 10 pt bold, walking from black to
    // red, 20 points of swell in steps of 2, one tick every 70 ms, centred,
    // transparent and sized to its caption.
    explicit TTextAnimator(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor colorStart() const { return m_colorStart; }
    void setColorStart(const QColor& color);
    QColor colorStop() const { return m_colorStop; }
    void setColorStop(const QColor& color);
    bool colorAnimation() const { return m_colorAnimation; }
    void setColorAnimation(bool on);
    int maxStep() const { return m_animation.maxStep(); }
    void setMaxStep(int points);
    int step() const { return m_animation.step(); }
    void setStep(int points);
    TAnimationStyle animationStyle() const { return m_style; }
    void setAnimationStyle(TAnimationStyle style);
    int delay() const { return m_delay; }
    void setDelay(int milliseconds);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool active() const { return m_active; }
    void setActive(bool on);

    // What is drawn: each letter's growth and colour.
    const TextAnimation& animation() const { return m_animation; }
    // Moves the animation on by that many ticks at once and repaints.
    void advance(qint64 ticks);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QFont letterFont(int growth) const;
    QColor letterColor(int letter) const;
    void restartAnimation();
    void restartClock();
    void catchUp(qint64 atLeast);
    void updateTimer();
    void fitToCaption();

    TextAnimation m_animation;
    QStringList m_letters;
    QString m_caption;
    QColor m_colorStart = Qt::black;
    QColor m_colorStop = Qt::red;
    bool m_colorAnimation = true;
    TAnimationStyle m_style = taWind;
    int m_delay = 70;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_transparent = true;
    bool m_autoSize = true;
    bool m_active = true;

    // Ticks taken since the clock last started; the clock says how many are due.
    QElapsedTimer m_clock;
    qint64 m_ticks = 0;
    QBasicTimer m_timer;
    bool m_shown = false;
};
