#pragma once

#include <QString>
#include <QStringView>

// What the text typed into the Open dialog's name box asks for, read against
// the folder the dialog shows and the user's home folder, as Explorer's and
// Qt's dialogs read it:
// - a path ending in a separator, ".", "..", or "~" alone: a folder to enter;
// - a last step holding "*" or "?": a pattern the folder's names are filtered
//   by, in the folder the steps before it name;
// - anything else: a path, to enter if it is a folder, else chosen as it
//   stands (a name of no file too, in a folder that may not exist).
// "~" and a leading "~/" stand for the home folder ("~name" is a name); a
// relative path is taken from the folder shown; "." and ".." steps are taken
// out as written, without following links. Nothing is asked of the file
// system: where a path may be a folder, the dialog asks off its thread.
struct TypedName
{
    enum class Kind {
        Nothing, // empty
        Folder,
        Filter,
        Path,
    };
    Kind kind = Kind::Nothing;
    QString path;    // the folder to enter or filter, or the path
    QString pattern; // a Filter's pattern
};

TypedName readTypedName(QStringView typed, const QString& folder, const QString& home);
