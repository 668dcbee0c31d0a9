#pragma once

#include <QAbstractTextDocumentLayout>
#include <QList>

class QTextDocument;

// Lays out a plain-text document the way the classic edit control wraps it:
// a line breaks at a space, and a word is broken only when it alone is wider
// than the line. Qt's own layout breaks a line wherever the Unicode rules
// allow (inside "e-mail" or "C++", after a slash), and breaks a word anywhere
// when nothing but spaces comes before it on its line (a line of text pushed
// right with spaces), though it would fit whole on the next.
class MemoLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit MemoLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOut();
    qreal layOutBlock(QTextBlock block, qreal top, qreal width);

    QList<qreal> m_blockTops; // by block number, the last entry being the bottom
    qreal m_width = 0;
};
