/*
 * Ranks a folder's entries by a chain of tests, each reached only when the one before it ties:
 * folder-like first, then the sort's column, then the name's collation key, then its raw bytes.
 * sortedBatch() makes every key before sortEntries() starts, so comesBefore() compares finished
 * keys and never collates a name. The three-way helpers return negative, zero or positive, which
 * lets comesBefore() reverse a direction by negating. Nothing here keeps state between calls.
 */
#include "FolderOrder.h"

#include "FolderTexts.h"

#include <algorithm>

namespace {

// The place of each kind in the type column's order: that of the kinds'
// Italian names (FolderTexts.cpp), "Altro" to "Socket", so that sorting by
// type reads alphabetically without making the texts.
int typeRank(FileKind kind)
{
    switch (kind) {
    case FileKind::Other:
        return 0; // Altro
    case FileKind::Folder:
        return 1; // Cartella
    case FileKind::LinkToOther:
        return 2; // Collegamento
    case FileKind::LinkToFolder:
        return 3; // Collegamento a cartella
    case FileKind::LinkToFile:
        return 4; // Collegamento a file
    case FileKind::BrokenLink:
        return 5; // Collegamento non valido
    case FileKind::Device:
        return 6; // Dispositivo
    case FileKind::File:
        return 7; // File, File TXT
    case FileKind::Pipe:
        return 8; // Pipe con nome
    case FileKind::Missing:
        return 9; // Sconosciuto
    case FileKind::Socket:
        return 10; // Socket
    }
    return 0;
}

int sign(qint64 difference)
{
    // Reduced to -1, 0 or 1 rather than cast, as a 64-bit difference may not fit an int:
    // 4294967296 would typically become 0, a false tie.
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

char upper(char c)
{
    // Only ASCII letters are folded; other bytes, those of accented letters included, pass
    // unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int compareSuffixes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = upper(a[i]) - upper(b[i]);
        if (difference != 0)
            return difference;
    }
    // Where one suffix begins the other, the shorter comes first: "TX" before "TXT", and an empty
    // one before both.
    return sign(a.size() - b.size());
}

int compareTypes(const FolderEntry& a, const FolderEntry& b)
{
    if (const int rank = typeRank(a.kind) - typeRank(b.kind))
        return rank;
    // Only plain files are told apart further; two entries of any other kind tie here and go on to
    // their names.
    if (a.kind != FileKind::File)
        return 0;
    return compareSuffixes(typeSuffix(a.name), typeSuffix(b.name));
}

int compareNames(const KeyedEntry& a, const KeyedEntry& b)
{
    if (const int collated = a.key.compare(b.key))
        return collated;
    // Names that collate alike still need a fixed order, so only identical bytes give 0.
    return sign(a.entry.name.compare(b.entry.name));
}

int compareColumn(const KeyedEntry& a, const KeyedEntry& b, FolderColumn column)
{
    switch (column) {
    case FolderColumn::Name:
        return 0; // the names decide
    case FolderColumn::Size:
        return sign(a.entry.size - b.entry.size);
    case FolderColumn::Type:
        return compareTypes(a.entry, b.entry);
    case FolderColumn::Modified:
        return sign(a.entry.modified - b.entry.modified);
    }
    return 0;
}

} // namespace

QLocale folderLocale(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Italian, QLocale::Italy);
    return system;
}

QCollator folderCollator(const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    return collator;
}

KeyedEntry keyed(FolderEntry entry, const NameKeys& keys)
{
    // The key has to be made before the return moves the entry away.
    NameKey key = keys.key(entry.displayName());
    return {std::move(entry), std::move(key)};
}

bool comesBefore(const KeyedEntry& a, const KeyedEntry& b, FolderSort sort)
{
    const bool folderA = a.entry.isFolderLike();
    // Decided before the direction is looked at, so descending order leaves folders on top.
    if (folderA != b.entry.isFolderLike())
        return folderA;
    const bool descending = sort.order == Qt::DescendingOrder;
    if (int column = compareColumn(a, b, sort.column)) {
        // Sizes 10 and 20 compare as -1, turned to 1 when descending, so 20 comes first. Ties skip
        // this and keep their names ascending.
        if (descending)
            column = -column;
        return column < 0;
    }
    int names = compareNames(a, b);
    if (descending && sort.column == FolderColumn::Name)
        names = -names;
    return names < 0;
}

FolderBatch sortedBatch(std::vector<FolderEntry> entries, const NameKeys& keys, FolderSort sort)
{
    FolderBatch batch{sort, {}};
    batch.entries.reserve(entries.size());
    for (FolderEntry& entry : entries)
        batch.entries.push_back(keyed(std::move(entry), keys));
    sortEntries(batch.entries, sort);
    return batch;
}

void sortEntries(std::vector<KeyedEntry>& entries, FolderSort sort)
{
    // std::sort is not stable, so entries that tied would land in no set order; the fallback on
    // bytes prevents that for differing names.
    std::sort(entries.begin(), entries.end(),
              [sort](const KeyedEntry& a, const KeyedEntry& b) { return comesBefore(a, b, sort); });
}
