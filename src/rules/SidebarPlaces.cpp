#include "SidebarPlaces.h"

#include <QDir>

namespace {
QUrl place(const QString& path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

// Qt's own entry for the whole computer: a file URL without a path.
bool isComputer(const QUrl& url)
{
    return url.scheme() == QLatin1String("file") && url.path().isEmpty();
}

QUrl normalised(const QUrl& url)
{
    return url.isLocalFile() && !url.path().isEmpty() ? place(url.toLocalFile()) : url;
}
} // namespace

QList<QUrl> sidebarPlaces(const QString& home, const QStringList& userFolders,
                          const QList<QUrl>& kept)
{
    QList<QUrl> places;
    const auto add = [&places](const QUrl& url) {
        if (url.isValid() && !url.isEmpty() && !isComputer(url) && !places.contains(url))
            places.append(url);
    };
    if (!home.isEmpty())
        add(place(home));
    for (const QString& folder : userFolders) {
        if (!folder.isEmpty())
            add(place(folder));
    }
    add(place(QStringLiteral("/")));
    for (const QUrl& url : kept)
        add(normalised(url));
    return places;
}
