#pragma once

#include "rules/Place.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The user's own folders, in the order the Open dialog lists them.
enum class UserFolderKind {
    Desktop,
    Documents,
    Downloads,
    Music,
    Pictures,
    Videos,
    Templates,
    PublicShare,
};

struct UserFolder
{
    UserFolderKind kind;
    Place place;

    friend bool operator==(const UserFolder&, const UserFolder&) = default;
};

// The user's folders that the text of user-dirs.dirs sets, in the order of
// UserFolderKind, each labelled by its own folder name. The file is read as
// xdg-user-dirs writes it and its own look-up reads it back: lines
// `XDG_DESKTOP_DIR="$HOME/Scrivania"`, the value "$HOME/..." (or "$HOME"
// alone) or an absolute path, quoted, a backslash making the next character
// an ordinary one (it writes \" \\ \$ \`). Unquoted values are read to the
// line's end, as a shell sourcing the file would read one without spaces.
// Comments, blank lines, other names, relative values, lines that end inside
// their quotes or are not UTF-8 are passed over; where a name is set twice
// the later line that can be read counts. A folder set to the home folder itself is how the
// user turns it off, and is left out; so is every "$HOME" value where the
// home is not known. Nothing is asked of the file system: whether a folder
// exists is the caller's to ask.
QList<UserFolder> userFolders(const QByteArray& userDirs, const QString& home);
