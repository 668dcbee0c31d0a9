#pragma once

#include "FolderOrder.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <deque>
#include <optional>
#include <vector>

// Consecutive rows, as a model announces them.
struct RowRun
{
    int first = 0;
    int count = 0;

    friend bool operator==(RowRun, RowRun) = default;
};

// A row that changed and went elsewhere: from its old row to its new one.
struct RowMove
{
    int from = 0;
    int to = 0;

    friend bool operator==(RowMove, RowMove) = default;
};

// The sorted rows of one folder, which grow batch by batch as a reader
// hands them over. Each batch arrives sorted (sortedBatch()) and is merged
// in, never the whole list sorted again: the rows already there move once
// per batch, and each new one is placed by a binary search among them. A
// listing is used by one thread at a time: it may be filled on a worker and
// handed over.
//
// The entries stay where they were first stored; the rows are their indices
// in sorted order, so that a merge moves four bytes a row. Hidden entries
// (a leading dot) are kept sorted aside while they are not shown.
class FolderListing
{
public:
    explicit FolderListing(const QLocale& locale = QLocale(), FolderSort sort = {});

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const FolderEntry& entry(int row) const { return stored(m_rows[row]).entry; }
    FolderSort sort() const { return m_sort; }
    QLocale locale() const { return m_locale; }

    // A batch of entries keyed and sorted as this listing orders them.
    FolderBatch batch(std::vector<FolderEntry> entries) const;

    // Merges a batch in (sorted again first if it was sorted another way)
    // and tells where its rows are now, in ascending order. Its names are
    // not held yet (a reader tells each name once; see holds()).
    std::vector<RowRun> merge(FolderBatch batch);

    // Merges a batch into the rows shown next, leaving the rows shown as
    // they are until publish(): a big folder's batches are merged as they
    // come and shown together, now and then. Nothing else may change the
    // listing while a batch is staged.
    void stage(FolderBatch batch);
    bool hasStaged() const { return m_stagedRows > 0; }
    // How many rows are staged and not shown yet.
    int stagedRows() const { return m_stagedRows; }
    // Shows the staged rows and tells where they are, as merge() does.
    std::vector<RowRun> publish();

    // What stays of a shown row while rows come and go: the row it is shown
    // in is found again, in the order of the moment.
    quint32 idOf(int row) const { return m_rows[row]; }
    std::optional<int> rowOfId(quint32 id) const;

    // The row of the entry with this name, if it is shown.
    std::optional<int> rowOf(QByteArrayView name) const;
    // Whether the entry is held, shown or not.
    bool holds(QByteArrayView name) const;

    // The shown rows of these names, in ascending order.
    std::vector<RowRun> rowsNamed(const QList<QByteArray>& names) const;
    // Removes the entries of these names, shown or not, and tells which
    // rows they were, in ascending order of their rows before the removal.
    std::vector<RowRun> remove(const QList<QByteArray>& names);
    void removeRows(int first, int count);

    // The row an entry of the shown row would take if changed to entry.
    int rowAfterChange(int row, const FolderEntry& entry) const;
    // Puts entry in the place of the one of the same name, shown or not,
    // where the order puts it now. Tells the shown row's move (from == to
    // where it stays); nothing when the entry is not shown, or not held.
    std::optional<RowMove> change(FolderEntry entry);

    void setSort(FolderSort sort);

    bool showsHidden() const { return m_showHidden; }
    // Shows or leaves out the hidden entries; when they come in, tells
    // their rows as merge() does, else nothing.
    std::vector<RowRun> setShowHidden(bool show);

    void clear();

private:
    using Rows = std::vector<quint32>;

    // What orders most pairs of a big folder's entries, kept apart from the
    // entries so that the merge's comparisons read from a compact array: the
    // first 16 bytes of the name's key, with whether it is a folder in the
    // last bit (1: not).
    struct Head
    {
        quint64 first = 0;
        quint64 second = 0;
    };
    static Head headOf(const KeyedEntry& entry);

    const KeyedEntry& stored(quint32 index) const { return m_entries[index]; }
    bool before(quint32 a, quint32 b) const;
    void put(quint32 index, KeyedEntry entry);
    quint32 store(KeyedEntry entry);
    void release(quint32 index);
    std::vector<int> mergeInto(Rows& rows, const Rows& sortedNew) const;
    std::optional<qsizetype> find(const Rows& rows, QByteArrayView name) const;
    void sortRows(Rows& rows) const;

    QLocale m_locale;
    NameKeys m_keys;
    FolderSort m_sort;
    bool m_showHidden = true;
    std::deque<KeyedEntry> m_entries;
    std::vector<Head> m_heads;   // by index of m_entries
    std::vector<quint32> m_free; // indices of m_entries no row refers to
    Rows m_rows;                 // the shown rows, in order
    Rows m_staged;               // the rows shown next, while some are staged
    std::vector<bool> m_fresh;   // by index of m_entries: staged, not shown yet
    int m_stagedRows = 0;
    Rows m_hidden; // the hidden entries not shown, in order
};
