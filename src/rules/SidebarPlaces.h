#pragma once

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
