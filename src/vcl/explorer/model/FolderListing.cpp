/*
 * Keeps a folder's entries in numbered slots and orders only the slot numbers, in separate lists
 * for the rows shown, the hidden ones left out and the rows staged to be shown next. A batch is
 * keyed and sorted, stored, merged into the staged list and then swapped in by publish(), which
 * reports where its rows landed. Merging, finding a row by id and moving a changed entry rely on
 * binary searches, so each list must stay sorted by the current order. Lookups by name walk the
 * rows instead.
 */
#include "FolderListing.h"

#include <QSet>
#include <algorithm>

namespace {

// Runs of consecutive rows from ascending row numbers.
std::vector<RowRun> runsOf(const std::vector<int>& rows)
{
    // Ascending input is needed, as only the last run can grow: 2, 3, 4, 7 gives {2, 3} and {7,
    // 1}.
    std::vector<RowRun> runs;
    for (const int row : rows) {
        if (!runs.empty() && runs.back().first + runs.back().count == row)
            ++runs.back().count;
        else
            runs.push_back({row, 1});
    }
    return runs;
}

} // namespace

FolderListing::FolderListing(const QLocale& locale, FolderSort sort)
    : m_locale(locale), m_keys(locale), m_sort(sort)
{}

FolderListing::Head FolderListing::headOf(const KeyedEntry& entry)
{
    // The flag takes the place of the key's lowest bit: a 16th byte of 0x63 becomes 0x62 for a
    // folder and stays 0x63 for anything else.
    const quint64 notFolder = entry.entry.isFolderLike() ? 0 : 1;
    return {entry.key.head[0], (entry.key.head[1] & ~quint64(1)) | notFolder};
}

// Settled by the heads where they differ enough, else by comesBefore(): the
// same order, only sooner.
bool FolderListing::before(quint32 a, quint32 b) const
{
    const Head& x = m_heads[a];
    const Head& y = m_heads[b];
    // Tested before the sort order is looked at, so folders come first in descending order too.
    const quint64 folderX = x.second & 1;
    const quint64 folderY = y.second & 1;
    if (folderX != folderY)
        return folderX < folderY;
    if (m_sort.column == FolderColumn::Name) {
        const bool ascending = m_sort.order == Qt::AscendingOrder;
        if (x.first != y.first)
            return (x.first < y.first) == ascending;
        // The last bit of the key's 16th byte is not kept.
        if (x.second >> 1 != y.second >> 1)
            return (x.second >> 1 < y.second >> 1) == ascending;
    }
    // Reached for the other columns, and for names whose keys agree in all the bits kept in the
    // heads.
    return comesBefore(stored(a), stored(b), m_sort);
}

void FolderListing::put(quint32 index, KeyedEntry entry)
{
    // The entry's slot must exist in m_entries already, since the heads are sized from it; store()
    // appends the slot first for that reason.
    if (m_heads.size() <= index)
        m_heads.resize(m_entries.size());
    m_heads[index] = headOf(entry);
    m_entries[index] = std::move(entry);
}

FolderBatch FolderListing::batch(std::vector<FolderEntry> entries) const
{
    return sortedBatch(std::move(entries), m_keys, m_sort);
}

quint32 FolderListing::store(KeyedEntry entry)
{
    if (!m_free.empty()) {
        const quint32 index = m_free.back();
        m_free.pop_back();
        put(index, std::move(entry));
        return index;
    }
    m_entries.emplace_back();
    const auto index = static_cast<quint32>(m_entries.size() - 1);
    put(index, std::move(entry));
    return index;
}

void FolderListing::release(quint32 index)
{
    // The index may be handed to another entry by the next store(), so the caller must also drop
    // it from its list of rows.
    m_entries[index] = {}; // holding nothing
    m_free.push_back(index);
}

// Merges sortedNew into rows from the back: each new row is placed by a
// binary search among the old rows still before it, and the old rows after
// it move up once. Returns where the new rows went, ascending.
std::vector<int> FolderListing::mergeInto(Rows& rows, const Rows& sortedNew) const
{
    // With old rows 10, 30, 50 and new ones 20, 40, the list grows to five. 40 goes in first: 50
    // moves to row 4 and 40 takes row 3. Then 30 moves to row 2 and 20 takes row 1, so placed is
    // {1, 3}. Working from the back means no old row is overwritten before it has moved.
    const auto less = [this](quint32 a, quint32 b) { return before(a, b); };
    std::vector<int> placed(sortedNew.size());
    auto old = static_cast<qsizetype>(rows.size()); // old rows not yet moved: [0, old)
    rows.resize(rows.size() + sortedNew.size());
    auto next = static_cast<qsizetype>(rows.size()); // the rows from next on are final
    for (auto j = static_cast<qsizetype>(sortedNew.size()) - 1; j >= 0; --j) {
        // An upper bound puts a new row after old ones that compare equal to it.
        const auto at = std::upper_bound(rows.begin(), rows.begin() + old, sortedNew[j], less);
        const auto end = rows.begin() + old;
        std::move_backward(at, end, rows.begin() + next);
        next -= end - at;
        old = at - rows.begin();
        rows[--next] = sortedNew[j];
        placed[j] = static_cast<int>(next);
    }
    return placed;
}

std::vector<RowRun> FolderListing::merge(FolderBatch batch)
{
    stage(std::move(batch));
    return publish();
}

void FolderListing::stage(FolderBatch batch)
{
    // The order may have changed since the batch was sorted, and mergeInto() needs its new rows in
    // the listing's present order.
    if (batch.sort != m_sort)
        sortEntries(batch.entries, m_sort);
    Rows shown;
    Rows hidden;
    shown.reserve(batch.entries.size());
    for (KeyedEntry& entry : batch.entries) {
        // Splitting a sorted batch in one pass leaves both parts sorted, ready for mergeInto().
        const bool hide = !m_showHidden && entry.entry.isHidden();
        (hide ? hidden : shown).push_back(store(std::move(entry)));
    }
    mergeInto(m_hidden, hidden);
    if (shown.empty())
        return;
    // The first staged batch starts from a copy of the shown rows; later ones merge into that same
    // copy, so m_rows stays unchanged for whoever is displaying it.
    if (m_stagedRows == 0)
        m_staged = m_rows;
    if (m_fresh.size() < m_entries.size())
        m_fresh.resize(m_entries.size());
    for (const quint32 index : shown)
        m_fresh[index] = true;
    mergeInto(m_staged, shown);
    m_stagedRows += static_cast<int>(shown.size());
}

std::vector<RowRun> FolderListing::publish()
{
    if (m_stagedRows == 0)
        return {};
    std::vector<int> placed;
    placed.reserve(static_cast<std::size_t>(m_stagedRows));
    // Rows are found by their flag because a later batch can push down those of an earlier one, so
    // the places mergeInto() gave at the time no longer hold. Clearing the flag leaves the slot
    // ready for reuse.
    for (qsizetype row = 0; row < qsizetype(m_staged.size()); ++row) {
        const quint32 index = m_staged[row];
        if (m_fresh[index]) {
            m_fresh[index] = false;
            placed.push_back(static_cast<int>(row));
        }
    }
    m_rows.swap(m_staged);
    m_staged = {};
    m_stagedRows = 0;
    return runsOf(placed);
}

std::optional<int> FolderListing::rowOfId(quint32 id) const
{
    // The search compares the id's own entry with the rows, so the id must belong to an entry
    // still held.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                     [this](quint32 a, quint32 b) { return before(a, b); });
    if (at == m_rows.end() || *at != id)
        return std::nullopt;
    return static_cast<int>(at - m_rows.begin());
}

std::optional<qsizetype> FolderListing::find(const Rows& rows, QByteArrayView name) const
{
    // A name alone lacks the size or date the rows may be sorted by, so there is no binary search
    // here. Staged rows are not seen by rowOf() until they are published.
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [&](quint32 index) { return stored(index).entry.name == name; });
    if (at == rows.end())
        return std::nullopt;
    return at - rows.begin();
}

std::optional<int> FolderListing::rowOf(QByteArrayView name) const
{
    if (const auto row = find(m_rows, name))
        return static_cast<int>(*row);
    return std::nullopt;
}

bool FolderListing::holds(QByteArrayView name) const
{
    // Looked for only among the hidden ones when the name is hidden, and
    // they are all a large folder usually holds of them.
    if (name.startsWith('.') && !m_showHidden)
        return find(m_hidden, name).has_value();
    return find(m_rows, name).has_value();
}

std::vector<RowRun> FolderListing::rowsNamed(const QList<QByteArray>& names) const
{
    const QSet<QByteArray> wanted(names.begin(), names.end());
    std::vector<int> rows;
    for (qsizetype row = 0; row < qsizetype(m_rows.size()); ++row)
        if (wanted.contains(stored(m_rows[row]).entry.name))
            rows.push_back(static_cast<int>(row));
    return runsOf(rows);
}

std::vector<RowRun> FolderListing::remove(const QList<QByteArray>& names)
{
    const QSet<QByteArray> unwanted(names.begin(), names.end());
    std::vector<int> removed;
    // Closes the gaps in place while noting row numbers as they were before: removing b and c from
    // a, b, c, d reports {1, 2}. The name is compared before release() empties the slot.
    const auto sweep = [&](Rows& rows, bool tell) {
        qsizetype kept = 0;
        for (qsizetype row = 0; row < qsizetype(rows.size()); ++row) {
            if (unwanted.contains(stored(rows[row]).entry.name)) {
                release(rows[row]);
                if (tell)
                    removed.push_back(static_cast<int>(row));
            } else {
                rows[kept++] = rows[row];
            }
        }
        rows.resize(kept);
    };
    sweep(m_rows, true);
    sweep(m_hidden, false);
    return runsOf(removed);
}

void FolderListing::removeRows(int first, int count)
{
    const auto begin = m_rows.begin() + first;
    // Slots are released before the erase, which overwrites the indices that lead to them.
    std::for_each(begin, begin + count, [this](quint32 index) { release(index); });
    m_rows.erase(begin, begin + count);
}

int FolderListing::rowAfterChange(int row, const FolderEntry& entry) const
{
    const KeyedEntry changed = keyed(entry, m_keys);
    const auto comes = [this](const KeyedEntry& a, quint32 b) {
        return comesBefore(a, stored(b), m_sort);
    };
    const auto goes = [this](quint32 a, const KeyedEntry& b) {
        return comesBefore(stored(a), b, m_sort);
    };
    // The row itself is left out of both searches, as its stored key is still the old one. It is
    // moved only if it now sorts before the row above or after the row below.
    const auto at = m_rows.begin() + row;
    if (row > 0 && comes(changed, *(at - 1)))
        return static_cast<int>(std::upper_bound(m_rows.begin(), at, changed, comes) -
                                m_rows.begin());
    // The 1 taken off is the row's own old place, which closes up. In a, c, e, g, turning a into f
    // finds g at row 3, so f ends at row 2.
    if (row + 1 < rowCount() && goes(*(at + 1), changed))
        return static_cast<int>(std::lower_bound(at + 1, m_rows.end(), changed, goes) -
                                m_rows.begin()) -
               1;
    return row;
}

std::optional<RowMove> FolderListing::change(FolderEntry entry)
{
    if (const auto row = rowOf(entry.name)) {
        // Worked out before the entry is moved into its slot below, while it can still be read.
        const int to = rowAfterChange(*row, entry);
        const quint32 index = m_rows[*row];
        put(index, keyed(std::move(entry), m_keys));
        const auto from = m_rows.begin() + *row;
        // Rotating shifts only the rows between the two places: from 1 to 3, rows 2 and 3 move up
        // by one and the changed row lands at 3.
        if (to > *row)
            std::rotate(from, from + 1, m_rows.begin() + to + 1);
        else if (to < *row)
            std::rotate(m_rows.begin() + to, from, from + 1);
        return RowMove{*row, to};
    }
    if (const auto at = find(m_hidden, entry.name)) {
        const quint32 index = m_hidden[*at];
        put(index, keyed(std::move(entry), m_keys));
        // Taken out before merging back, or the index would be in the list twice, once at a place
        // its new key may not fit.
        m_hidden.erase(m_hidden.begin() + *at);
        mergeInto(m_hidden, {index});
    }
    return std::nullopt;
}

void FolderListing::sortRows(Rows& rows) const
{
    std::sort(rows.begin(), rows.end(), [this](quint32 a, quint32 b) { return before(a, b); });
}

void FolderListing::setSort(FolderSort sort)
{
    if (sort == m_sort)
        return;
    // Set before sorting, because before() reads it. The heads need no update, as they do not
    // depend on the sort.
    m_sort = sort;
    sortRows(m_rows);
    sortRows(m_hidden);
}

std::vector<RowRun> FolderListing::setShowHidden(bool show)
{
    if (show == m_showHidden)
        return {};
    m_showHidden = show;
    if (show) {
        Rows hidden;
        hidden.swap(m_hidden);
        return runsOf(mergeInto(m_rows, hidden));
    }
    Rows shown;
    shown.reserve(m_rows.size());
    // m_hidden is empty while hidden entries are shown, so filling it in row order leaves it
    // sorted without another sort.
    for (const quint32 index : m_rows)
        (stored(index).entry.isHidden() ? m_hidden : shown).push_back(index);
    m_rows.swap(shown);
    return {};
}

void FolderListing::clear()
{
    // Slot numbers start again from 0, so everything indexed by them is emptied together; a flag
    // left in m_fresh would mark an unrelated new entry. The sort and the choice to show hidden
    // entries are kept for the next folder.
    m_entries.clear();
    m_heads.clear();
    m_free.clear();
    m_rows.clear();
    m_hidden.clear();
    m_staged.clear();
    m_fresh.clear();
    m_stagedRows = 0;
}
