#pragma once

#include "rules/Place.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The places the user keeps in GNOME's and KDE's file managers, which their
// Open dialogs list too. Only folders of this machine are kept: a bookmark
// of another machine (sftp://, smb://, dav://, ...) is reached through the
// desktop's own layer (GVfs, KIO), which this program's dialog does not
// speak, and a path given back for it would name no file here. Where that
// layer has the share mounted, the mount table lists it (MountPlaces.h).
// The home folder and the root, which the dialog lists in places of their
// own, are left out here, and so is a second bookmark of one folder. Paths
// are compared less "." and ".." steps and trailing separators; nothing is
// asked of the file system.

// The bookmarks of GTK 3's file chooser and GNOME's Files, from the text of
// ~/.config/gtk-3.0/bookmarks: one a line, a file URI with its path
// percent-encoded in UTF-8, then after a space the label the user gave it,
// where there is one; without a label a folder goes by its own name. A line
// whose URI is not a file URI of this machine, whose path is not UTF-8 or
// not absolute, is passed over.
QList<Place> gtkBookmarks(const QByteArray& bookmarks, const QString& home);

// The places of KDE's file dialogs and Dolphin, from the XBEL text of
// ~/.local/share/user-places.xbel: the bookmarks at the top of the
// document, each a file URI (its "href") and its title. Passed over besides
// what is not a folder of this machine: what KDE hides (IsHidden), its own
// default places (isSystemItem: home, the user's folders, root, trash:/,
// remote:/, recentlyused:/, which this dialog lists from their own sources
// or not at all), places standing for a device (a UDI: the mount table
// tells which drives are there) and places shown in one application only
// (OnlyInApp). Where the document breaks off or is not well formed, the
// bookmarks read whole before that point are kept.
QList<Place> kdePlaces(const QByteArray& xbel, const QString& home);
