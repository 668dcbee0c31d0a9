#include "MemoLayout.h"

#include "rules/LineBreak.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
// Lays out a line in the given width, breaking it where lineLength() says.
// Qt breaks a line wherever the Unicode rules allow, inside "e-mail" or "C++"
// too, and a word that follows nothing but spaces anywhere; such a line is
// laid out again, just narrower than where the broken word starts, so that
// it ends there (the spaces before the word may hang over the edge, as at
// any break).
void layOutLine(QTextLine& line, const QString& text, qreal width)
{
    line.setLineWidth(width);
    const int start = line.textStart();
    const auto length = lineLength(QStringView(text).mid(start), line.textLength());
    if (length >= line.textLength())
        return;
    const int wordStart = start + static_cast<int>(length);
    const qreal before = line.cursorToX(wordStart) - line.cursorToX(start);
    line.setLineWidth(std::max(before - 0.5, 0.5));
    if (line.textStart() + line.textLength() != wordStart)
        line.setLineWidth(width);
}

// The place between two letters nearest to x. Unlike QTextLine::xToCursor,
// it finds the places between the spaces at the end of a line too, as on a
// line of nothing but spaces. A line that wraps ends before its last letter,
// since the place after it is the next line's start.
int nearestPosition(const QTextLine& line, qreal x, bool lastLine)
{
    const int start = line.textStart();
    const int end = start + line.textLength() - (lastLine ? 0 : 1);
    int nearest = start;
    for (int at = start; at <= end; ++at)
        if (std::abs(line.cursorToX(at) - x) < std::abs(line.cursorToX(nearest) - x))
            nearest = at;
    return nearest;
}
} // namespace

MemoLayout::MemoLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

void MemoLayout::documentChanged(int, int, int)
{
    layOut();
    emit documentSizeChanged(documentSize());
    emit update(QRectF(0., 0., 1e9, 1e9));
}

void MemoLayout::layOut()
{
    const QTextDocument* text = document();
    const qreal margin = text->documentMargin();
    m_width = std::max(text->textWidth(), 0.);
    // No width set: nothing wraps.
    const qreal lineWidth =
        text->textWidth() > 0 ? std::max(text->textWidth() - 2 * margin, 1.) : 1e9;
    m_blockTops.clear();
    qreal top = margin;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        m_blockTops.append(top);
        top = layOutBlock(block, top, lineWidth);
    }
    m_blockTops.append(top);
}

qreal MemoLayout::layOutBlock(QTextBlock block, qreal top, qreal width)
{
    QTextLayout* layout = block.layout();
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    const QString text = block.text();
    // Lines follow each other at their height with the leading (as in Qt's
    // own layout), the last one taking its full height.
    qreal y = 0;
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        layOutLine(line, text, width);
        line.setPosition(QPointF(0., y));
        height = y + line.height();
        y += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    layout->endLayout();
    layout->setPosition(QPointF(document()->documentMargin(), top));
    block.setLineCount(layout->lineCount());
    return top + height;
}

QSizeF MemoLayout::documentSize() const
{
    const qreal bottom = m_blockTops.isEmpty() ? 0. : m_blockTops.constLast();
    return {m_width, bottom + document()->documentMargin()};
}

QRectF MemoLayout::frameBoundingRect(QTextFrame*) const
{
    return {QPointF(0., 0.), documentSize()};
}

QRectF MemoLayout::blockBoundingRect(const QTextBlock& block) const
{
    const int number = block.blockNumber();
    if (!block.isValid() || number + 1 >= m_blockTops.size())
        return {};
    const qreal top = m_blockTops.at(number);
    const qreal margin = document()->documentMargin();
    return {margin, top, std::max(m_width - 2 * margin, 0.), m_blockTops.at(number + 1) - top};
}

int MemoLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    const QTextDocument* text = document();
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const bool lastBlock = !block.next().isValid();
        if (point.y() >= blockBoundingRect(block).bottom() && !lastBlock)
            continue;
        const QTextLayout* layout = block.layout();
        const QPointF at = point - layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const bool lastLine = i + 1 == layout->lineCount();
            if (at.y() >= line.y() + line.height() && !lastLine)
                continue;
            if (accuracy == Qt::ExactHit &&
                !QRectF(0., line.y(), line.naturalTextWidth(), line.height()).contains(at))
                return -1;
            return block.position() + nearestPosition(line, at.x(), lastLine);
        }
        return accuracy == Qt::ExactHit ? -1 : block.position();
    }
    return -1;
}

void MemoLayout::draw(QPainter* painter, const PaintContext& context)
{
    const QTextDocument* text = document();
    // The text edit tells its layout the cursor's width once it is set.
    const QVariant widthSet = property("cursorWidth");
    const int cursorWidth = widthSet.isValid() ? widthSet.toInt() : 1;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block);
        if (context.clip.isValid() && !rect.intersects(context.clip))
            continue;
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int from = selection.cursor.selectionStart() - start;
            const int to = selection.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from)
                selections.append({std::max(from, 0), std::min(to, length) - std::max(from, 0),
                                   selection.format});
        }
        QTextLayout* layout = block.layout();
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(), selections, context.clip);
        const int cursor = context.cursorPosition - start;
        if (cursor >= 0 && cursor < length)
            layout->drawCursor(painter, QPointF(), cursor, cursorWidth);
    }
}
