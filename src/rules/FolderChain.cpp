#include "FolderChain.h"

#include <QDir>

QStringList foldersFromRoot(QStringView folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder.toString()));
    QString root;
    QStringList rest;
#ifdef Q_OS_WIN
    if (path.startsWith(QLatin1String("//"))) {
        // A network path: its server and share name one folder together.
        QStringList parts = path.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            return {};
        root = QLatin1String("//") + parts.takeFirst() + QLatin1Char('/') + parts.takeFirst();
        rest = parts;
    } else if (path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
               (path.size() == 2 || path.at(2) == QLatin1Char('/'))) {
        // A drive: "C:" alone is the drive's root too.
        root = path.left(2) + QLatin1Char('/');
        rest = path.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else {
        return {};
    }
#else
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    root = QStringLiteral("/");
    rest = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
#endif
    QStringList folders{root};
    QString walked = root;
    for (const QString& part : rest) {
        if (!walked.endsWith(QLatin1Char('/')))
            walked += QLatin1Char('/');
        walked += part;
        folders.append(walked);
    }
    return folders;
}
