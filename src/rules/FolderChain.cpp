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
        // Two statements: the order in which one expression's operands are
        // taken is unspecified.
        const QString server = parts.takeFirst();
        const QString share = parts.takeFirst();
        root = QLatin1String("//") + server + QLatin1Char('/') + share;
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
