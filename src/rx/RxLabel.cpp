#include "RxLabel.h"

#include <QPainter>

TRxLabel::TRxLabel(QWidget* parent) : TLabel(parent) {}

void TRxLabel::setShadowSize(int size)
{
    m_shadowSize = qMax(0, size);
    setAutoSize(autoSize());
    update();
}

QSize TRxLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()) + m_shadowSize, metrics.height() + m_shadowSize};
}

void TRxLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int baseline = fontMetrics().ascent();
    if (m_shadowSize > 0) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(0, baseline, text());
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(m_shadowSize, baseline + m_shadowSize, text());
}
