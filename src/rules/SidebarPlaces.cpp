#include "SidebarPlaces.h"

#include <QDir>
#include <QHash>
#include <initializer_list>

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

QList<Place> openDialogPlaces(const QString& home, const QList<Place>& userFolders,
                              const QList<Place>& gtkBookmarks, const QList<Place>& kdePlaces,
                              const QList<Place>& mounts)
{
    const QString homeFolder = cleanAbsolutePath(home).value_or(QString());
    QHash<QString, QString> labels;
    if (!homeFolder.isEmpty())
        labels.insert(homeFolder, placeName(homeFolder));
    QStringList folders;
    for (const QList<Place>* list : {&userFolders, &gtkBookmarks, &kdePlaces, &mounts}) {
        for (const Place& given : *list) {
            const std::optional<QString> path = cleanAbsolutePath(given.path);
            if (!path || *path == QLatin1String("/"))
                continue;
            folders.append(*path);
            if (!labels.contains(*path))
                labels.insert(*path, given.label.isEmpty() ? placeName(*path) : given.label);
        }
    }
    // With nothing kept, sidebarPlaces() lists the root right after the
    // folders given, that is last.
    QList<Place> places;
    for (const QUrl& url : sidebarPlaces(homeFolder, folders, {})) {
        const QString path = url.toLocalFile();
        places.append({path, labels.value(path, placeName(path))});
    }
    return places;
}
