#include "Label.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

void TLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToText();
}

void TLabel::setText(const QString& text)
{
    QLabel::setText(text);
    fitToText();
}

void TLabel::fitToText()
{
    if (m_autoSize)
        resize(sizeHint());
}

bool TLabel::event(QEvent* event)
{
    const bool result = QLabel::event(event);
    // The text is final by the time the label is polished for showing.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitToText();
    return result;
}
