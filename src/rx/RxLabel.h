#pragma once

#include "vcl/Label.h"

// A label whose text stands out of the face it sits on: it draws the text
// once in the palette's light (button-highlight) colour, one pixel up and to
// the left, then in the text colour over it. It sizes itself to its text.
class TRxLabel : public TLabel
{
    Q_OBJECT
    Q_PROPERTY(int shadowSize READ shadowSize WRITE setShadowSize)

public:
    explicit TRxLabel(QWidget* parent = nullptr);

    int shadowSize() const { return m_shadowSize; }
    void setShadowSize(int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_shadowSize = 1;
};
