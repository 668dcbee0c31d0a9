#pragma once

#include "FolderIcons.h"
#include "FolderListing.h"
#include "FolderReader.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

// The Open dialog's list of one folder: a row an entry, the columns of
// FolderColumn. The folder is read by a FolderReader, whose batches are
// merged in on the model's thread as they come, each run of new rows
// announced as inserted; nothing waits for the file system here.
class FolderModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        UndecodableRole = Qt::UserRole + 1, // bool: the name is shown escaped
        RawNameRole,                        // QByteArray: the name's bytes
        KindRole,                           // int: the FileKind
    };

    explicit FolderModel(const QLocale& locale = QLocale(), QObject* parent = nullptr);
    ~FolderModel() override;

    // Lists a folder, given by its path's bytes or its name, in place of the
    // one listed before. Start::Later shows it empty and being read, and
    // reads it at startReading().
    enum class Start { Now, Later };
    void setFolder(const QByteArray& folder, Start start = Start::Now);
    void setFolder(const QString& folder);
    // Reads the folder set to be read later; nothing if it is read already.
    void startReading();
    // The folder listed, as its path's bytes.
    QByteArray folder() const { return m_folder; }
    bool isLoading() const { return m_loading; }

    // The columns' headings, in FolderColumn's order (Italian ones by default).
    void setHeaders(const QStringList& headers);

    // The icon a kind of entry shows where the desktop's theme has none.
    void setFallbackIcon(FileKind kind, const QIcon& icon) { m_icons.setFallback(kind, icon); }

    bool showsHidden() const { return m_listing.showsHidden(); }
    void setShowHidden(bool show);

    const FolderEntry& entry(int row) const { return m_listing.entry(listingRow(row)); }
    // The row of the entry of this name, if it is shown.
    std::optional<int> rowOf(QByteArrayView name) const { return m_listing.rowOf(name); }

    // The names shown that start with prefix, letter case aside, in the
    // listing's order, at most `most` of them: the name box's completion.
    QStringList namesStartingWith(QStringView prefix, int most) const;

    // What a watch of the folder reports: entries gone, entries new or changed.
    void removeEntries(const QList<QByteArray>& names);
    void updateEntry(const FolderEntry& entry);

    // As the table model's own, without asking for the row and column counts
    // through virtual calls: a view lays a million rows out by asking for
    // each row's index.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Every row alike, said without checking the index again: the view asks
    // each row's flags at each layout, to know whether it could have children.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void loaded();                      // the whole folder is listed
    void failed(const QString& reason); // it could not be read (what was read stays)
    void notAnswering();                // nothing came within the reader's deadline

private:
    // The window's thread merges batches for at most this long in one go;
    // the rest wait until whatever else came meanwhile (keys, pings, paints)
    // has been handled.
    static constexpr std::chrono::milliseconds mergeSlice{8};
    // Beyond this many new rows at once among rows already shown, the views
    // are told of a new layout rather than of each run of rows, thousands of
    // them. Nor are runs announced one by one where their count times the
    // rows shown passes mostAnnouncedShifts: a table view shifts a record of
    // each row below a run for each (some 90 us a run among a million rows),
    // where a new layout takes a few milliseconds.
    static constexpr int mostAnnouncedRows = 4096;
    static constexpr qint64 mostAnnouncedShifts = qint64(1) << 25;

    void takeBatches();
    void mergeWaiting();
    void finish();
    // Shows the merged rows, when it is time to (force: now).
    void publish(bool force);
    void announceInserted(const std::vector<RowRun>& runs);
    int listingRow(int row) const;

    QLocale m_locale;
    QByteArray m_folder;
    QStringList m_headers;
    FolderListing m_listing;
    std::unique_ptr<FolderReader> m_reader;
    mutable FolderIcons m_icons;
    bool m_loading = false;
    std::deque<FolderBatch> m_waiting; // taken from the reader, not merged yet
    QElapsedTimer m_published;         // since rows were last shown
    QTimer m_publishLater;             // for rows merged and not shown yet
    QTimer m_mergeLater;               // for the batches left by a slice
    bool m_finishing = false;          // the reader is done; loaded() once they are merged
    // While the runs of a merge are announced, one after the other: the
    // listing holds all their rows already, the model shows those announced
    // so far. For each run, where it would start if no run were there
    // (shownAt) and how many rows the runs before it hold (before).
    struct Pending
    {
        int shownAt;
        int before;
        int count;
    };
    std::vector<Pending> m_pending;
    std::size_t m_nextPending = 0; // the first run not announced yet
    int m_announced = 0;           // the rows of the runs announced
    int m_pendingRows = 0;         // the rows of the runs not announced
};
