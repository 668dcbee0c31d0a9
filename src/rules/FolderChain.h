#pragma once

#include <QStringList>
#include <QStringView>

// The folders on the way to an absolute folder, from the file system's root
// down to the folder itself, each as an absolute path with slashes:
// "/home/ada" gives "/", "/home", "/home/ada"; "C:/Dati" gives "C:/",
// "C:/Dati". On Windows a network path starts at its share, the first folder
// that can be asked about: "//server/share/doc" gives "//server/share",
// "//server/share/doc" (elsewhere a leading "//" is the root). A relative or
// empty path gives none.
QStringList foldersFromRoot(QStringView folder);
