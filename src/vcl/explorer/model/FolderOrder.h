#pragma once

#include "FolderEntry.h"
#include "NameKeys.h"

#include <QByteArrayView>
#include <QCollator>
#include <QLocale>
#include <vector>

// The columns of the Open dialog's list, in their order on screen.
enum class FolderColumn { Name, Size, Type, Modified };
inline constexpr int folderColumnCount = 4;

// How a folder's rows are ordered: folders (and links to folders) first,
// whatever the direction, then by the column, ties by name (ascending).
struct FolderSort
{
    FolderColumn column = FolderColumn::Name;
    Qt::SortOrder order = Qt::AscendingOrder;

    friend bool operator==(FolderSort, FolderSort) = default;
};

// The locale a folder is listed in: the user's, and where the user names
// none (the C locale, whose collation compares code points and knows no
// numbers) the program's language, Italian.
QLocale folderLocale(const QLocale& system = QLocale::system());

// The collation names are ordered by, for the user's locale, as QCollator
// does it: case left aside, accents as the locale orders them, the numbers
// in a name by their value ("nota-2" before "nota-10"). The listing compares
// NameKeys' keys, made the same way; this collator is the measure they are
// checked against. A collator serves one thread: each thread makes its own.
QCollator folderCollator(const QLocale& locale);

// An entry with its name's collation key (NameKeys, which collate as
// folderCollator() does), made once when the entry is read, so that no
// comparison has to collate the names again.
struct KeyedEntry
{
    FolderEntry entry;
    NameKey key;
};

KeyedEntry keyed(FolderEntry entry, const NameKeys& keys);

// Whether a comes before b in the given order: a strict total order, which
// falls back on the names' bytes where two names collate alike ("Nota",
// "nota").
bool comesBefore(const KeyedEntry& a, const KeyedEntry& b, FolderSort sort);

// Entries read together, sorted on their own, ready to be merged into a
// listing ordered the same way.
struct FolderBatch
{
    FolderSort sort;
    std::vector<KeyedEntry> entries;
};

// Makes each entry's key and sorts them: the work a reader does on its own
// thread before handing the batch over.
FolderBatch sortedBatch(std::vector<FolderEntry> entries, const NameKeys& keys, FolderSort sort);

void sortEntries(std::vector<KeyedEntry>& entries, FolderSort sort);
