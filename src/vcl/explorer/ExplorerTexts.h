#pragma once

#include <QString>

// The texts of the Open dialog's own parts, in the user's language as a
// system's dialog speaks it: Qt's own translations of its file dialog, whose
// words these are ("Look in:", "File &name:", ...), and in Italian the words
// of the Italian Explorer dialog ("Cerca in:", "&Nome file:"). Without a
// translation, Qt's English.
QString explorerText(const char* source);
