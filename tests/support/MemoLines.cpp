#include "MemoLines.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

QStringList shownLines(const QTextDocument* document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        if (layout->lineCount() == 0)
            lines << QString();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength());
            while (shown.endsWith(u' '))
                shown.chop(1);
            lines << shown;
        }
    }
    return lines;
}

QStringList designedMemoLines()
{
    QFile file(QStringLiteral(":/memo-lines.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the file's own last line end
    return lines;
}

QString firstDifference(const QStringList& shown, const QStringList& designed)
{
    for (qsizetype i = 0; i < qMax(shown.size(), designed.size()); ++i) {
        const QString one = shown.value(i, QStringLiteral("(none)"));
        const QString other = designed.value(i, QStringLiteral("(none)"));
        if (one != other)
            return QStringLiteral("line %1 shows \"%2\", designed \"%3\"")
                .arg(i + 1)
                .arg(one, other);
    }
    return {};
}
