#include "Place.h"

#include <QDir>
#include <QStringDecoder>

QString placeName(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? clean : clean.mid(slash + 1);
    return name.isEmpty() ? clean : name;
}

QByteArray wholeLines(const QByteArray& read)
{
    if (read.size() < placeFileLimit)
        return read;
    const QByteArray kept = read.left(placeFileLimit);
    return kept.left(kept.lastIndexOf('\n') + 1);
}

std::optional<QString> fileNameFromBytes(QByteArrayView bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return name;
}

std::optional<QString> cleanAbsolutePath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // As written, step by step: QDir::cleanPath keeps "/.." at the root.
    QStringList steps;
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        if (step == u"..") {
            if (!steps.isEmpty())
                steps.removeLast();
        } else if (step != u".") {
            steps.append(step);
        }
    }
    return u'/' + steps.join(u'/');
}
