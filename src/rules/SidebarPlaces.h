#pragma once

#include "rules/Place.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The places listed at the side of Qt's own Open dialog, in order: the home
// folder, the user's own folders as given (the desktop's, the documents',
// the downloads', ... in the order given), the file system's root, then
// every place the dialog kept from its earlier runs that is none of those
// (what the user added there). Qt's "Computer" entry (the empty file URL,
// which Qt lists by default and keeps) gives way to the root. A user folder
// that is the home folder itself (how user-dirs.dirs turns one off) or
// repeats another is listed once. Paths are compared as written, less "."
// and ".." steps and trailing separators; nothing is asked of the file
// system.
QList<QUrl> sidebarPlaces(const QString& home, const QStringList& userFolders,
                          const QList<QUrl>& kept);

// The places at the side of the program's own Open dialog, in order: the
// home folder, the user's folders, GTK's bookmarks, KDE's, the mounted
// drives, and the file system's root last, each with its label. Each folder
// is listed once, where it first comes, and as sidebarPlaces() lists them:
// paths are compared less "." and ".." steps and trailing separators, and
// the list is the one sidebarPlaces() makes of the same folders. The root is
// listed at the end only; a place without an absolute path is left out. The
// home folder and the root are labelled by their folder name and "/".
QList<Place> openDialogPlaces(const QString& home, const QList<Place>& userFolders,
                              const QList<Place>& gtkBookmarks, const QList<Place>& kdePlaces,
                              const QList<Place>& mounts);
