#pragma once

#include <QStringView>

// How to read what the user typed into the Open dialog's name box.
//
// Qt's file dialog reads double quotes there as marks around names
// ("a" "b"), which cuts a name that holds one. So text with a double quote
// is taken as it stands, unless it is exactly one name in quotes: that is
// the name between the quotes, as the dialog reads it, except when the text
// itself, quotes and all, names an entry of the folder (a link too, even a
// dangling one). Text without quotes the dialog already takes as it stands.
enum class NameBoxReading {
    AsTheDialogReadsIt,
    Literally,
    LiterallyIfItNamesAnEntry,
};

NameBoxReading nameBoxReading(QStringView typed);
